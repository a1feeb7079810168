#pragma once
// A date box typed as text: shown through its display picture, typed
// through its edit picture (pictures of the program's format engine; empty:
// the process-wide default pictures). Taking the focus, by a click or by
// the keyboard, selects the whole date, so digits typed at once replace it;
// a date typed as digits only reads under the edit picture without its
// separators. A text that reads as no date (a day the month does not have,
// the parts in another order) is refused with a message naming the edit
// picture, and the box shows its date again. A button beside it picks the
// date from a calendar.
//
// A box of a moment (kind DateTime) is typed as the date boxes are, the
// date first under the date picture, then one blank and the time under the
// time picture; a box of a time of day (kind Time) keeps its date and is
// typed the time alone. The time pictures are the process-wide defaults.
#include <QDate>
#include <QDateTime>
#include <QLineEdit>

#include <functional>

class QCalendarWidget;

namespace kit {

class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString pictureFormat READ pictureFormat WRITE setPictureFormat)
    Q_PROPERTY(QString editPictureFormat READ editPictureFormat WRITE setEditPictureFormat)
public:
    enum class Kind { Date, DateTime, Time };

    explicit DateEdit(QWidget *parent = nullptr);
    DateEdit(const QDate &date, QWidget *parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    bool holdsTime() const { return kind_ != Kind::Date; }

    QDate date() const { return date_; }
    // An invalid date empties the box (where the box may be empty); the
    // time of day stays.
    void setDate(const QDate &date);
    // The moment held (invalid without a date); a box of dates alone holds
    // midnight.
    QDateTime dateTime() const { return date_.isValid() ? QDateTime(date_, time_) : QDateTime(); }
    QTime time() const { return time_; }
    void setDateTime(const QDateTime &value);
    // A box that may be left empty (a field without a date); otherwise an
    // emptied box shows its date again.
    void setNullable(bool on) { nullable_ = on; }
    bool nullable() const { return nullable_; }
    QDate minimumDate() const { return min_; }
    QDate maximumDate() const { return max_; }
    void setMinimumDate(const QDate &d) { min_ = d; }
    void setMaximumDate(const QDate &d) { max_ = d; }
    void setDateRange(const QDate &lo, const QDate &hi);

    const QString &pictureFormat() const { return picture_; }
    void setPictureFormat(const QString &picture);
    const QString &editPictureFormat() const { return editpicture_; }
    void setEditPictureFormat(const QString &picture);
    // The pictures in force for the box's kind: the box's own date
    // pictures, else the default; a moment's is the date picture, one
    // blank, the time picture.
    QString displayPicture() const;
    QString editPicture() const;

    // The pictures of boxes that have none of their own (asked on every
    // use), of dates or of times; unset: "dd-mm-yyyy" and "hh:nn:ss".
    static void setDefaultPictures(std::function<QString(bool display, bool time)> pictures);

    // Reads what is typed now: true when it is a date of the box's range
    // (or empty where the box may be empty), which becomes the box's
    // moment; false with the message otherwise (the box's moment stays).
    bool readTyped(QDateTime &out, QString &message) const;
    // The refusal of a typed text: a message box, the signal refused, the
    // box's date shown again. Set onrefuse to tell it another way.
    std::function<void(const QString &message)> onrefuse;
    // False: the box only edits text (a grid cell reading it itself).
    void setCommitting(bool on) { committing_ = on; }

    // The calendar of the button (made when first shown).
    QCalendarWidget *calendarWidget();
    void showCalendar();

signals:
    void dateChanged(const QDate &date);
    // A date the user typed or picked (after dateChanged); setDate never
    // sends it.
    void dateEdited(const QDate &date);
    // The moment changed, its date or its time (after dateChanged).
    void dateTimeChanged(const QDateTime &value);
    // A moment the user typed or picked; setDateTime never sends it.
    void dateTimeEdited(const QDateTime &value);
    void refused(const QString &message);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

public:
    // Ends the typing: what is typed is read and taken or refused (Return,
    // the focus leaving, a save pressed while the box has the focus).
    // False when the typed text was refused (the box keeps its date).
    bool commit();

private:
    void showText();
    QString datePicture(bool display) const;
    QString timePicture(bool display) const;
    QString format(const QDateTime &value, bool display) const;
    // What is typed, or the moment held when nothing is.
    bool typedOrHeld(QDateTime &out, QString &message) const;
    // Takes a moment; true when it differs from the one held.
    void take(const QDateTime &value, bool edited);
    Kind kind_ = Kind::Date;
    QDate date_;
    QTime time_ = QTime(0, 0);
    QDate min_ = QDate(100, 1, 1), max_ = QDate(9999, 12, 31);
    QString picture_, editpicture_;
    bool nullable_ = false;
    bool committing_ = true;
    bool selectonrelease_ = false;
    QCalendarWidget *calendar_ = nullptr;
    QAction *pick_ = nullptr;
};

} // namespace kit
