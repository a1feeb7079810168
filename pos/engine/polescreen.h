#pragma once
// The screens of the customer pole display and the text they compose to.
//
// A screen is a definition text of items separated by ";", each item
// "(" name "," text "," width "," row "," column "," animated "," alignment ")"
// (animated written as -1 or 0). Parsing keeps the items before a faulty
// one and leaves empty items after it; the error names the bad field.
//
// The composer lays the current screen's items into `rows` lines of
// `columns` characters: an item's piece is exactly its width (cut or padded
// by its alignment, 0 left, 1 right); an animated text enters from the right
// one character per refresh. A piece is clipped at the line end and an item
// outside the rows is not drawn, so the output is always rows x columns
// characters.
#include <QString>
#include <QStringList>

#include <vector>

struct tpditem {
    QString name;
    QString text;
    int width = 0;
    int row = 0;
    int column = 0;
    bool animated = false;
    int alignment = 0;
    int scroll = 0; // run-time position of an animated text
    bool empty() const { return name.isEmpty() && width == 0; }
};

// Parses a definition; false with `error` (what is wrong, in English for the
// log and the status bar) when a field does not read; `items` then holds the
// items before the faulty one and empty items for the rest.
bool parsepdscreen(const QString &definition, std::vector<tpditem> &items, QString *error = nullptr);
// The definition text of items (the settings grid turned back into text).
QString pdscreentext(const std::vector<tpditem> &items);

class tpdscreen {
public:
    tpdscreen() = default;
    explicit tpdscreen(const QString &definition) { settextvalues(definition); }
    const QString &textvalues() const { return text_; }
    // Replaces the definition; the same text changes nothing (the scroll
    // positions stay). False with error() when it did not parse.
    bool settextvalues(const QString &definition);
    const QString &error() const { return error_; }
    std::vector<tpditem> &items() { return items_; }
    const std::vector<tpditem> &items() const { return items_; }
    bool animated() const;
    // The first item of that name (ASCII case-insensitive) takes the text;
    // false when the screen has none.
    bool setvalue(const QString &name, const QString &text);

private:
    QString text_;
    QString error_;
    std::vector<tpditem> items_;
};

class tpolecomposer {
public:
    tpolecomposer();
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    void setcolumns(int columns) { columns_ = qMax(0, columns); }
    void setrows(int rows) { rows_ = qMax(0, rows); }
    // The screens; the count is fixed by who made them.
    std::vector<tpdscreen> &screens() { return screens_; }
    const std::vector<tpdscreen> &screens() const { return screens_; }
    int indexvalue() const { return index_; }
    // Selects a screen: 0 to count-1; anything else is ignored.
    void setindexvalue(int index);
    tpdscreen *current();
    // The current screen composed: rows x columns characters (scrolls the
    // animated items one step).
    QString compose();
    // The five screens of the cashier window on a 20 x 2 display.
    static std::vector<tpdscreen> defaultscreens();

private:
    int columns_ = 20;
    int rows_ = 2;
    int index_ = -1;
    std::vector<tpdscreen> screens_;
};
