// Price labels: the placeholders of a printer command file filled in any
// letter case; the print command split into a program and its arguments
// (no shell, the label file one argument); copies x rows runs, each row's
// file written before its runs, in a private folder removed afterwards; a
// label delivered byte for byte; an unreadable file runs nothing.
#include "inventory/frmproductlabel.h"
#include "inventory/pricelabel.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "support/appfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

namespace {

// Results are compared as std::string because gtest prints that readably when a check fails; the
// text becomes UTF-8.
std::string s(const QString &q) { return q.toStdString(); }
// Copies the bytes as they are, zero bytes included, without any text conversion.
std::string b(const QByteArray &q) { return q.toStdString(); }

TEST(PriceLabel, PlaceholdersAreFilledInAnyCaseAndOthersKeepTheirText)
{
    // Each source is paired with its fields, and the result holds one "|source.field|" per field
    // in the order given. The bars belong to the entry, and filllabel takes the list in this form.
    const QStringList listed = labelplaceholders({{QStringLiteral("dsProductLabel"),
                                                   {QStringLiteral("productid"), QStringLiteral("salesprice1")}},
                                                  {QStringLiteral("dsCompany"), {QStringLiteral("name")}}});
    EXPECT_EQ(s(listed.join(QLatin1Char(' '))), "|dsProductLabel.productid| |dsProductLabel.salesprice1| |dsCompany.name|");
    // The callback answers with the two names it was asked for, so the expected text shows the
    // spelling it received: |DSPRODUCTLABEL.SalesPrice1| must ask for dsProductLabel and
    // salesprice1, as listed.
    auto value = [](const QString &source, const QString &field) { return source + QLatin1Char(':') + field; };
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"N\r\nA50,10,0,3,1,1,N,\"X\"\r\nP1\r\n", "N\r\nA50,10,0,3,1,1,N,\"X\"\r\nP1\r\n"}, // no bar: as it is
        {"price |dsProductLabel.salesprice1| end", "price dsProductLabel:salesprice1 end"},
        {"price |DSPRODUCTLABEL.SalesPrice1|", "price dsProductLabel:salesprice1"}, // any case
        {"a |not.listed| b", "a not.listed b"},                                   // bars dropped, text kept
        {"|dsCompany.name||dsProductLabel.productid|", "dsCompany:namedsProductLabel:productid"},
        {"x||y|", "xy"},
    };
    // The last case has three bars: an empty pair and one without a partner. All of them vanish
    // and the letters around them stay, so "x||y|" gives "xy".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(b(filllabel(QByteArray(c.text), listed, value)), c.expected);
    }
}

TEST(PriceLabel, TheCommandIsAProgramWithItsOwnArguments)
{
    // The folder name has a space on purpose: if the path were put in before the command is split,
    // it would break into two arguments.
    const QString file = QStringLiteral("/tmp/work dir/label.prn");
    const struct {
        const char *command;
        std::vector<std::string> expected; // program, then arguments
    } cases[] = {
        {"lp -o raw [filename]", {"lp", "-o", "raw", "/tmp/work dir/label.prn"}},
        {"cp \"[filename]\" /dev/usb/lp0", {"cp", "/tmp/work dir/label.prn", "/dev/usb/lp0"}},
        {"lp -d office;rm [FileName]", {"lp", "-d", "office;rm", "/tmp/work dir/label.prn"}},
        {"lpr $(reboot) `id` [filename]&", {"lpr", "$(reboot)", "`id`", "/tmp/work dir/label.prn&"}},
        {"", {""}},
    };
    // Quotes group words and then disappear, while ; $( ) ` and & are ordinary characters, so
    // "[filename]&" becomes an argument ending in "label.prn&". An empty command gives an empty
    // program and no arguments.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const tlabelcommand cmd = labelcommand(QString::fromLatin1(c.command), file);
        // Program and arguments go into one list, so a wrong number of arguments fails the
        // comparison as well as a wrong text.
        std::vector<std::string> got{s(cmd.program)};
        for (const QString &a : cmd.arguments)
            got.push_back(s(a));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PriceLabel, CopiesTimesRowsRunsInAPrivateFolderRemovedAfter)
{
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("label.PRN"));
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("L|row|E");
    f.close();
    std::vector<std::string> delivered;
    QString labelfile;
    // Takes the place of a real process; the empty string it returns means success. It must read
    // the label during the call, because file and folder are gone once printlabels returns.
    auto runner = [&](const tlabelcommand &c) {
        EXPECT_EQ(s(c.program), "lp");
        labelfile = c.arguments.last();
        QFile l(labelfile);
        EXPECT_TRUE(l.open(QIODevice::ReadOnly));
        delivered.push_back(b(l.readAll()));
        // The folder around the label file must give other users neither read nor write
        // permission.
        EXPECT_EQ(QFileInfo(QFileInfo(labelfile).path()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
        return QString();
    };
    // Rows are counted from 0. An empty result means that the row has nothing to print, which here
    // is row 2.
    auto filled = [](int row, const QByteArray &text) {
        return row == 2 ? QByteArray() : QByteArray(text).replace("|row|", QByteArray::number(row));
    };
    // 3 copies of 4 rows, one of them empty: 3 x 3 = 9 runs. The copies of one row come out
    // together before the next row starts.
    tlabelprintresult r = printlabels(templ, QStringLiteral("lp [filename]"), 3, 4, filled, runner);
    EXPECT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(r.runs, 9); // the empty third row is skipped
    EXPECT_EQ(delivered, (std::vector<std::string>{"L0E", "L0E", "L0E", "L1E", "L1E", "L1E", "L3E", "L3E", "L3E"}));
    EXPECT_FALSE(QFileInfo::exists(labelfile));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(labelfile).path()));
    // 4 rows with text: 12 runs.
    delivered.clear();
    // This filler hands the template text back, so no row is empty and none is skipped: 3 x 4 =
    // 12.
    r = printlabels(templ, QStringLiteral("lp [filename]"), 3, 4,
                    [](int, const QByteArray &t) { return t; }, runner);
    EXPECT_EQ(r.runs, 12);

    // An unreadable file runs nothing and says why.
    delivered.clear();
    // Three ways to be unreadable: a file that does not exist, a folder, and an empty path.
    for (const QString &bad : {dir.filePath(QStringLiteral("missing.PRN")), dir.path(), QString()}) {
        SCOPED_TRACE(s(bad));
        r = printlabels(bad, QStringLiteral("lp [filename]"), 1, 4, filled, runner);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(r.runs, 0);
    }
    EXPECT_TRUE(delivered.empty());
    // A program that fails stops the printing with its reason.
    r = printlabels(templ, QStringLiteral("false [filename]"), 2, 4, filled, processlabelrunner());
    // The real runner starts `false`, which exits with an error at once. The failed run is not
    // counted, so runs stays 0 although 2 copies of 4 rows were asked for.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.runs, 0);
}

TEST(PriceLabel, ALabelReachesADeviceFileByteForByte)
{
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("label.PRN"));
    QByteArray raw("\x1b@\x02L\r\nD11\r\n|dsProductLabel.productid|\r\n");
    // The zero byte has to be appended as a character, since a QByteArray built from a literal
    // ends at the first zero.
    raw.append('\xff').append('\0').append("E\r\n"); // bytes of any value pass unchanged
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(raw);
    f.close();
    // A space in the target path as well, so the command below needs its quotes around it.
    const QString device = dir.filePath(QStringLiteral("lp0 device"));
    const QStringList listed{QStringLiteral("|dsProductLabel.productid|")};
    QByteArray expected;
    const tlabelprintresult r = printlabels(
        templ, QStringLiteral("cp [filename] \"") + device + QStringLiteral("\""), 1, 1,
        [&](int, const QByteArray &t) {
            // The expected bytes are computed from the text printlabels read from the template.
            // Comparing them proves the delivery; the size and content checks further down tie the
            // result to the raw template.
            expected = filllabel(t, listed, [](const QString &, const QString &) { return QStringLiteral("P-01 ä"); });
            return expected;
        });
    ASSERT_TRUE(r.ok) << s(r.error);
    QFile out(device);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray got = out.readAll();
    EXPECT_EQ(got, expected);
    // The placeholder is 26 bytes with its bars and its value 6, so the 44 bytes of the template
    // become 24. In UTF-8 the "ä" would take two bytes and the sum would be off by one.
    EXPECT_EQ(got.size(), raw.size() - qsizetype(qstrlen("|dsProductLabel.productid|")) + 6);
    EXPECT_TRUE(got.contains(QByteArray("P-01 \xe4"))); // 8-bit text
}

// Adds nothing to the fixture; it only gives the window test a suite name of its own.
class PriceLabelDb : public ztest::MasterDbTest {};

TEST_F(PriceLabelDb, TheWindowFillsImportsAndPrints)
{
    // P1 is the one with an alias, and P3 is inactive, which the import further down must not
    // mind.
    raw().exec("insert into product (id,aliasid,name,salesprice1,salesprice2,salesdisc,isactive) values "
               "('P1','ALIAS1','Tea',1234.5,0,'5',1),('P2','','Cup',7,0,'',1),('P3','','Old',9,0,'',0)");
    std::unique_ptr<tfrmproductlabelfo> w(new tfrmproductlabelfo);
    w->frmproductlabelfo_onloaded();
    EXPECT_TRUE(w->placeholders().contains(QStringLiteral("|dsProductLabel.salesprice1|")));
    EXPECT_TRUE(w->placeholders().contains(QStringLiteral("|dsProductDetail.aliasid|")));
    // The purchase windows' way: append, set wid, fill, post.
    kit::DataSet *list = w->sqlproductlabel;
    // One code that is known and one that is not: the unknown one still posts a row, with an empty
    // name and a price of 0.
    for (const char *id : {"ALIAS1", "NOPE"}) {
        list->append();
        w->wid->setText(QString::fromLatin1(id));
        w->wid_ondataentered();
        list->post();
    }
    w->wid->clear();
    ASSERT_EQ(list->recordCount(), 2);
    list->first();
    EXPECT_EQ(s(list->fieldByName(QStringLiteral("productid"))->asString()), "ALIAS1"); // the typed alias stays
    EXPECT_EQ(s(list->fieldByName(QStringLiteral("productname"))->asString()), "Tea");
    EXPECT_EQ(list->fieldByName(QStringLiteral("salesprice1"))->asFloat(), 1234.5);
    list->next();
    EXPECT_EQ(s(list->fieldByName(QStringLiteral("productname"))->asString()), "");
    EXPECT_EQ(list->fieldByName(QStringLiteral("salesprice1"))->asFloat(), 0);

    // The import from the product list, no day limit and no group: every product.
    w->wfromproduct->setChecked(true);
    w->wdays->setValue(0);
    // Two rows were in the list and three products exist, so a count of 3 rather than 5 shows that
    // the import replaces the list.
    ASSERT_TRUE(w->btnimport_onexecute());
    EXPECT_EQ(list->recordCount(), 3);
    // Product management without a location: told, nothing imported.
    w->wfrommanagement->setChecked(true);
    // Emptied first, so that the count below covers this refusal alone.
    messages.clear();
    EXPECT_FALSE(w->btnimport_onexecute());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(list->recordCount(), 3);

    // Printed through the command file: 2 copies of each row.
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("price.PRN"));
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("|dsproductlabel.PRODUCTID|=|dsProductLabel.salesprice1|;");
    f.close();
    w->wfilename->setText(templ);
    w->fcommand->setText(QStringLiteral("lp -o raw [filename]"));
    // Answers the question for the number of copies: the number goes out through the reference,
    // and true means go on.
    w->askcopies = [](int &copies) {
        copies = 2;
        return true;
    };
    std::vector<std::string> runs;
    w->runcommand = [&runs](const QString &program, const QStringList &args) {
        // The label file is the last argument and is read while the run lasts; the first two, "-o
        // raw", go into the recorded text.
        QFile l(args.last());
        l.open(QIODevice::ReadOnly);
        runs.push_back(s(program) + " " + s(args.mid(0, 2).join(QLatin1Char(' '))) + " " + b(l.readAll()));
        return QString();
    };
    EXPECT_TRUE(w->btnprint_onexecute());
    // 3 imported rows x 2 copies.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs.front().substr(0, 13), "lp -o raw P1=");
    EXPECT_NE(runs.front().find("1,234.5"), std::string::npos) << runs.front(); // the shared real format
    // An unreadable file: a clear message, nothing run.
    runs.clear();
    messages.clear();
    w->wfilename->setText(dir.filePath(QStringLiteral("gone.PRN")));
    EXPECT_FALSE(w->btnprint_onexecute());
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(messages.size(), 1);
    // The message has to name the file, so the user can see which path failed.
    EXPECT_NE(messages.at(0).indexOf(QStringLiteral("gone.PRN")), -1);
}

} // namespace
