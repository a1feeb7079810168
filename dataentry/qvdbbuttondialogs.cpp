#include "dataentry/qvdbbuttondialogs.h"

#include "app/langtexts.h"

namespace {

void activatebarwindow(tqvdbbutton &bar)
{
    if (QWidget *w = bar.window()) {
        w->activateWindow();
        bar.setFocus();
    }
}

// Switches the bar's save question off for the length of a scope.
class NoSaveQuestion {
public:
    explicit NoSaveQuestion(tqvdbbutton &bar) : bar_(bar), was_(bar.dbbuttonoptions())
    {
        bar_.setdbbuttonoptions(was_ & ~dbo(dbo_confirmupdate));
    }
    ~NoSaveQuestion()
    {
        // back on when it was on
        if (was_ & dbo(dbo_confirmupdate))
            bar_.setdbbuttonoptions(bar_.dbbuttonoptions() | dbo(dbo_confirmupdate));
    }
    NoSaveQuestion(const NoSaveQuestion &) = delete;
    NoSaveQuestion &operator=(const NoSaveQuestion &) = delete;

private:
    tqvdbbutton &bar_;
    dbbuttonsoptionsty was_;
};

} // namespace

tfindform::tfindform(tqvdbbutton &bar) : tqvdbfindfo(&bar), bar_(bar) {}

void tfindform::doclose()
{
    tqvdbfindfo::doclose();
    activatebarwindow(bar_);
}

tfilterform::tfilterform(tqvdbbutton &bar) : tqvdbfilterfo(&bar), bar_(bar) {}

void tfilterform::doclose()
{
    tqvdbfilterfo::doclose();
    activatebarwindow(bar_);
}

teximform::teximform(tqvdbbutton &bar) : tcustomeximform(&bar), bar_(bar) {}

void teximform::dobeforerowimport()
{
    if (bar_.events_exportimport_onbeforerowimport)
        bar_.events_exportimport_onbeforerowimport(bar_);
    bar_.donew();
}

void teximform::doafterrowimport()
{
    // A database failure of the window's save raises here (the save joins
    // the import's transaction); a save that the window refused leaves the
    // record open. Either way the import is rolled back as a whole.
    bar_.dosave();
    if (fdatasource && fdatasource->editing())
        throw teximerror(getstr(QStringLiteral("str_texim_rowrefused")));
    if (bar_.events_exportimport_onafterrowimport)
        bar_.events_exportimport_onafterrowimport(bar_);
}

void teximform::dobeforeexecute()
{
    if (bar_.events_exportimport_onbeforeexecute)
        bar_.events_exportimport_onbeforeexecute(bar_);
}

void teximform::doafterexecute()
{
    if (bar_.events_exportimport_onafterexecute)
        bar_.events_exportimport_onafterexecute(bar_);
}

void teximform::importfromcurrentrow()
{
    NoSaveQuestion quiet(bar_);
    tcustomeximform::importfromcurrentrow();
}

void teximform::importallrow()
{
    NoSaveQuestion quiet(bar_);
    tcustomeximform::importallrow();
}

void teximform::doclose()
{
    tcustomeximform::doclose();
    activatebarwindow(bar_);
}

void registerdbbuttondialogs()
{
    tdbbuttondialogfactory f;
    f.find = [](tqvdbbutton &bar) { return std::make_unique<tfindform>(bar); };
    f.filter = [](tqvdbbutton &bar) { return std::make_unique<tfilterform>(bar); };
    f.exportimport = [](tqvdbbutton &bar) { return std::make_unique<teximform>(bar); };
    setdbbuttondialogfactory(std::move(f));
}
