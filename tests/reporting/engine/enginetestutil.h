// Helpers of the report engine tests: in-memory datasets behind named
// datasources, report pages built in code, and a readable dump of object
// trees.
#pragma once

#include "kit/db/dataset.h"
#include "kit/dialogs.h"
#include "reporting/engine/kelvoclasses.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace enginetest {

using namespace kelvo;

// Answers every message box and remembers its text.
struct MessageCatcher {
    QStringList texts;
    MessageCatcher()
    {
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            texts << text;
            return QMessageBox::Ok;
        });
    }
    ~MessageCatcher() { kit::setdialoghook({}); }
};

// Answers the save-file box with a name (empty: cancel) and remembers the
// captions and filters it was shown with.
struct SaveAnswer {
    QString name;
    QStringList captions, filters;
    explicit SaveAnswer(QString answer = {}) : name(std::move(answer))
    {
        kit::setsavefilehook([this](const QString &caption, const QString &filter) {
            captions << caption;
            filters << filter;
            return name;
        });
    }
    ~SaveAnswer() { kit::setsavefilehook({}); }
};

// A named in-memory dataset of one text, one integer and one fixed-point
// field, and its datasource in a datasource list.
struct Data {
    kit::DataSet ds{QStringLiteral("sqlitems")};
    tkelvodatasource source{QStringLiteral("dsitems"), &ds};
    rules::tkelvodatasources sources;

    Data()
    {
        ds.addField(QStringLiteral("name"), kit::FieldType::String, 40);
        ds.addField(QStringLiteral("qty"), kit::FieldType::Integer);
        ds.addField(QStringLiteral("price"), kit::FieldType::FixedPoint);
        ds.open();
        sources.adddatasource(&source);
    }
    void add(const QString &name, const QVariant &qty, double price)
    {
        ds.append();
        ds.fieldByName(QStringLiteral("name"))->setValue(name);
        ds.fieldByName(QStringLiteral("qty"))->setValue(qty);
        ds.fieldByName(QStringLiteral("price"))->setValue(price);
        ds.post();
    }
};

inline TxoTabulatorItem *addcell(TxoTabulators &row, const QString &text, double width = 30)
{
    TxoTabulatorItem *c = row.addcell();
    c->setWidth(width);
    c->Text = text;
    return c;
}

// A page (mm, Letter) holding one simple report over the whole printable
// area.
struct SimplePage {
    std::unique_ptr<TxoPage> page = std::make_unique<TxoPage>();
    TxoSimpleReport *report = nullptr;
    SimplePage(int x = 0, int y = 0, int cx = 540, int cy = 720)
    {
        auto t = std::make_unique<TxoSimpleReport>(page.get());
        report = t.get();
        report->objectname = QStringLiteral("SimpleReport1");
        report->rect = {x, y, cx, cy};
        page->objectname = QStringLiteral("Page1");
        page->addtemplate(std::move(t));
    }
    TxoSimpleContent &content() { return *report->Report_Content(); }
};

inline void run(TKelvo &kelvo, std::vector<std::unique_ptr<TxoPage>> pages)
{
    kelvo.setpages(std::move(pages));
    kelvo.clearmetapages();
    kelvo.buildreport();
}

inline void run(TKelvo &kelvo, SimplePage &sp)
{
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(sp.page));
    run(kelvo, std::move(pages));
}

// The y of every text row of a page.
inline std::vector<int> rowtops(const tmetapage &page)
{
    std::vector<int> out;
    for (const auto &r : page.textrows)
        out.push_back(r.tabs.empty() ? -1 : r.tabs.front().textrect.y);
    return out;
}

inline QString dump(const kit::ObjValue &v);
inline QString dump(const QList<kit::ObjProperty> &props, int indent)
{
    QString out;
    for (const auto &p : props)
        out += QString(indent, ' ') + p.name + " = " + dump(p.value) + '\n';
    return out;
}
inline QString dump(const kit::ObjValue &v)
{
    switch (v.kind) {
    case kit::ObjValue::Integer: return QString::number(v.integer);
    case kit::ObjValue::Float: return QString::number(v.number, 'g', 17);
    case kit::ObjValue::String: return '\'' + v.text + '\'';
    case kit::ObjValue::Identifier: return v.text;
    case kit::ObjValue::Binary: return '{' + QString::fromLatin1(v.bytes.toHex()) + '}';
    case kit::ObjValue::Set:
    case kit::ObjValue::List: {
        QStringList items;
        for (const auto &i : v.list)
            items << dump(i);
        return '[' + items.join(", ") + ']';
    }
    case kit::ObjValue::Collection: {
        QString out = "<\n";
        for (const auto &item : v.items)
            out += "item\n" + dump(item, 2) + "end\n";
        return out + '>';
    }
    }
    return {};
}
inline QString dump(const kit::ObjNode &n, int indent = 0)
{
    QString out = QString(indent, ' ') + "object " + n.name + ": " + n.className + '\n';
    out += dump(n.properties, indent + 2);
    for (const auto &c : n.children)
        out += dump(c, indent + 2);
    return out + QString(indent, ' ') + "end\n";
}

}  // namespace enginetest
