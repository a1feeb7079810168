#include "admin/frmlanguage.h"

#include "admin/languagefile.h"
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/dataset.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>

namespace {

const char *const pagenames[4] = {"tabcaptions", "tablabels", "tabstrings", "tabhints"};
const char *const gridnames[4] = {"wcaptions", "wlabels", "wstrings", "whints"};

} // namespace

tfrmlanguagefo::tfrmlanguagefo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmlanguagefo"));
    setcaptionkey(QStringLiteral("cap_changelanguage"));
    wbuttonsdetail = new tqvdbbutton(this);
    wbuttonsdetail->setObjectName(QStringLiteral("wbuttonsdetail"));
    if (frmoptionsfo)
        wbuttonsdetail->setsharedactions(frmoptionsfo->actions());
    wbuttonsdetail->setorientation(dbtVertical);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_edit, dbb_cancel, dbb_save,
                                       dbb_print, dbb_find, dbb_filter, dbb_refresh, dbb_exportimport, dbb_close});
    wbuttonsdetail->setrowperpage(0);
    wbuttonsdetail->sethandler(this);

    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    for (int t = 0; t < 4; ++t) {
        auto *ds = new kit::DataSet(QString::fromLatin1("sql") + QString::fromLatin1(languagetables[t]), this);
        ds->addField(QStringLiteral("id"), kit::FieldType::String, 40)->setReadOnly(true);
        ds->addField(QStringLiteral("stringvalue"), kit::FieldType::String, languagetextmax[t]);
        ds->addIndex({QStringLiteral("stringvalue"), {QStringLiteral("stringvalue")}, false});
        // The text goes to the file before the row counts as posted.
        ds->BeforePost = [this, t](kit::DataSet &d) {
            if (file_)
                file_->settext(t, d.fieldByName(QStringLiteral("id"))->asString(),
                               d.fieldByName(QStringLiteral("stringvalue"))->asString());
        };
        datasets[t] = ds;
        auto *g = new kit::DbGrid(this);
        g->setObjectName(QString::fromLatin1(gridnames[t]));
        kit::GridColumn c;
        c.field = QStringLiteral("stringvalue"); // the key column is not shown
        c.maxlength = languagetextmax[t];
        c.localindex = 0;
        g->setDataSet(ds, {c});
        g->horizontalHeader()->setStretchLastSection(true);
        grids[t] = g;
        auto *page = new QWidget(ttabwidget1);
        page->setObjectName(QString::fromLatin1(pagenames[t]));
        auto *l = new QHBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(g);
        ttabwidget1->addTab(page, QString());
    }
    auto *common = new QWidget(ttabwidget1);
    common->setObjectName(QStringLiteral("tabcommon"));
    auto *form = new QFormLayout(common);
    wintlang = new QComboBox(common);
    wintlang->setObjectName(QStringLiteral("wintlang"));
    for (const auto &[code, name] : languagecodes())
        wintlang->addItem(name, code);
    wlang = new QComboBox(common);
    wlang->setObjectName(QStringLiteral("wlang"));
    auto *l1 = new QLabel(common);
    l1->setObjectName(QStringLiteral("lblbuiltinlang"));
    auto *l2 = new QLabel(common);
    l2->setObjectName(QStringLiteral("lbllanglist"));
    form->addRow(l1, wintlang);
    form->addRow(l2, wlang);
    ttabwidget1->addTab(common, QString());

    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(wbuttonsdetail);
    top->addWidget(ttabwidget1, 1);

    // The language list: every file of lang/, in the folder's order.
    wlang->addItems(languagefiles());

    connect(ttabwidget1, &QTabWidget::currentChanged, this, [this] { ttabwidget1_onactivepagechanged(); });
    connect(wlang, &QComboBox::activated, this, [this] { wlang_ondataentered(); });
    connect(wintlang, &QComboBox::activated, this, [this] { wintlang_ondataentered(); });

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmlanguage.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({this, ttabwidget1});
    updatelang();
    tstatfile1->readStat();
    resize(640, 480);
    frmlanguagefo_onloaded();
}

tfrmlanguagefo::~tfrmlanguagefo() = default;

void tfrmlanguagefo::updatelang()
{
    tdockform::updatelang();
    const char *keys[5] = {"lbl_captions", "lbl_labels", "lbl_strings", "lbl_hints", "lbl_general"};
    for (int i = 0; i < 5; ++i)
        ttabwidget1->setTabText(i, getlabel(QString::fromLatin1(keys[i])));
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblbuiltinlang")))
        l->setText(getlabel(QStringLiteral("lbl_builtinlang")));
    if (auto *l = findChild<QLabel *>(QStringLiteral("lbllanglist")))
        l->setText(getlabel(QStringLiteral("lbl_langlist")));
    for (kit::DbGrid *g : grids)
        g->setColumnTitle(0, getstr(QStringLiteral("str_description")));
}

void tfrmlanguagefo::frmlanguagefo_onloaded()
{
    filling_ = true;
    if (frmoptionsfo)
        wlang->setCurrentIndex(wlang->findText(frmoptionsfo->language()));
    filling_ = false;
    opendatasets();
}

void tfrmlanguagefo::opendatasets()
{
    file_.reset();
    for (kit::DataSet *ds : datasets) {
        ds->close();
        ds->open();
    }
    const QString name = wlang->currentText();
    const QString path = kit::apppath() + QStringLiteral("lang/") + name + QStringLiteral(".lang");
    if (name.isEmpty())
        return;
    file_ = std::make_unique<tlanguageeditfile>(path);
    for (int t = 0; t < 4; ++t) {
        kit::DataSet *ds = datasets[t];
        auto post = std::move(ds->BeforePost);
        ds->disableControls();
        for (const tlanguagetext &x : file_->texts(t)) {
            ds->append();
            ds->field(0)->setValue(x.id);
            ds->field(1)->setValue(x.text);
            ds->post();
        }
        ds->first();
        ds->enableControls();
        ds->BeforePost = std::move(post);
    }
    const QString code = file_->langid();
    filling_ = true;
    wintlang->setCurrentIndex(wintlang->findData(code));
    filling_ = false;
    ttabwidget1_onactivepagechanged();
}

void tfrmlanguagefo::wlang_ondataentered()
{
    if (filling_)
        return;
    if (frmoptionsfo) {
        frmoptionsfo->setlanguage(wlang->currentText());
        frmoptionsfo->loadlanguage();
        if (mainfo)
            mainfo->updatelang();
    }
    updatelang();
    opendatasets();
}

void tfrmlanguagefo::wintlang_ondataentered()
{
    if (!filling_ && file_)
        file_->setlangid(wintlang->currentData().toString());
}

void tfrmlanguagefo::ttabwidget1_onactivepagechanged()
{
    const int i = ttabwidget1->currentIndex();
    wbuttonsdetail->setdatasource(i >= 0 && i < 4 ? datasets[i] : nullptr);
}

void tfrmlanguagefo::editrecord(tqvdbbutton &)
{
    const int i = ttabwidget1->currentIndex();
    if (i >= 0 && i < 4)
        grids[i]->setFocus();
}

void tfrmlanguagefo::onclose()
{
    // The edited texts take effect: the current language is read again.
    if (frmoptionsfo) {
        frmoptionsfo->loadlanguage();
        if (mainfo)
            mainfo->updatelang();
    }
    tdockform::onclose();
}
