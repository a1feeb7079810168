// The CUPS print system: destinations as the installed printers, their media
// as papers, a job as one document streamed to the queue.
#include "reporting/engine/universalprinter.h"


#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>

namespace {

// A missing option gives an empty string, since a std::string must not be built from a null
// pointer.
std::string option(const cups_dest_t &d, const char *name)
{
    const char *v = cupsGetOption(name, d.num_options, d.options);
    return v ? v : "";
}

// Describes the latest CUPS request, so it has to be read before another one is made.
std::string lasterror()
{
    const char *e = cupsLastErrorString();
    return e ? e : "";
}

// One open document on a queue. id_ is the job number while the document is open and 0 once it is
// finished or cancelled; the methods then do nothing. Destroying a job that was not finished
// cancels it. The calls share the default connection, which CUPS keeps per thread, so a job must
// stay on the thread that opened it.
class CupsJob : public PrintSystem::Job {
public:
    CupsJob(const std::string &printer, int id) : printer_(printer), id_(id) {}
    ~CupsJob() override { cancel(); }

    void write(const char *data, std::size_t size) override
    {
        if (id_ == 0)
            return;
        // Any status but CONTINUE means the server no longer takes data. id_ stays set when this
        // throws, so the destructor still cancels the job.
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data, size) != HTTP_STATUS_CONTINUE)
            throw PrinterError("Can't write to printer " + printer_ + ": " + lasterror());
    }
    void finish() override
    {
        if (id_ == 0)
            return;
        // Cleared before the request, so that the destructor does not cancel the job when the
        // error below is thrown.
        id_ = 0;
        // Codes up to this one are the successful ones, some of them with remarks, so the test is
        // "greater than" and not "unequal to OK".
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            throw PrinterError("Can't print on " + printer_ + ": " + lasterror());
    }
    void cancel() override
    {
        if (id_ == 0)
            return;
        const int id = id_;
        id_ = 0;
        // Ends the document still being sent, so that the connection is free for the cancel
        // request. Results are ignored because this also runs from the destructor, which must not
        // throw.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), id, 0);
    }

private:
    std::string printer_;
    int id_;
};

// Has no fields: each call asks CUPS anew, so added or removed queues show up at the next call.
class CupsPrintSystem : public PrintSystem {
public:
    printerarty printers() override
    {
        printerarty list;
        cups_dest_t *dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < n; ++i) {
            const cups_dest_t &d = dests[i];
            // An instance is a saved set of options for a queue that is listed by itself, so it
            // would show the same printer twice.
            if (d.instance)
                continue;
            printerty p;
            p.name = d.name;
            p.driver = option(d, "printer-make-and-model");
            p.location = option(d, "printer-location");
            p.port = option(d, "device-uri");
            p.description = option(d, "printer-info");
            p.server = cupsServer() ? cupsServer() : "";
            p.share = option(d, "printer-is-shared") == "true" ? d.name : "";
            list << p;
        }
        cupsFreeDests(n, dests);
        return list;
    }

    std::string defaultprinter() override
    {
        cups_dest_t *dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        std::string name;
        // The name stays empty when no destination without an instance is marked as default.
        for (int i = 0; i < n; ++i)
            if (dests[i].is_default && !dests[i].instance)
                name = dests[i].name;
        cupsFreeDests(n, dests);
        return name;
    }

    stdpagearty papers(const std::string &printer) override
    {
        stdpagearty list;
        cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        if (!dest)
            return list;
        cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        if (info) {
            const int n = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
            for (int i = 0; i < n; ++i) {
                cups_size_t size;
                if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &size))
                    continue;
                stdpagety p;
                // Position in the list, not i, so the numbers have no gaps when a medium was
                // skipped.
                p.index = int(list.size());
                const char *pretty = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, 0, &size);
                p.name = QString::fromUtf8(pretty ? pretty : size.media);
                // CUPS gives sizes in hundredths of a millimetre: 21000 becomes 210.0.
                p.width = size.width / 100.0;
                p.height = size.length / 100.0;
                list << p;
            }
            cupsFreeDestInfo(info);
        }
        cupsFreeDests(1, dest);
        return list;
    }

    std::unique_ptr<Job> openjob(const std::string &printer, const std::string &title,
                                 const std::string &format, int copies) override
    {
        // Looked up just to report a missing printer by name; the requests below use the name, so
        // the destination is freed at once.
        cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        if (!dest) {
            throw PrinterError("Can't open printer! " + printertext(pt_notexist).toStdString() +
                               printer);
        }
        cupsFreeDests(1, dest);
        cups_option_t *options = nullptr;
        int count = 0;
        if (copies > 1)
            count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
        // Job number 0 means that the job was not created.
        const int id =
            cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), count, options);
        cupsFreeOptions(count, options);
        if (id == 0)
            throw PrinterError("Can't open printer! " + lasterror());
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), id, title.c_str(), format.c_str(),
                              1) != HTTP_STATUS_CONTINUE) {
            // Saved first, because the cancel request replaces the last error. Without the cancel,
            // a job with no document would be left in the queue.
            const std::string why = lasterror();
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), id, 0);
            throw PrinterError("Can't open printer! " + why);
        }
        return std::make_unique<CupsJob>(printer, id);
    }
};

} // namespace

#pragma GCC diagnostic pop

std::unique_ptr<PrintSystem> makecupsprintsystem()
{
    return std::make_unique<CupsPrintSystem>();
}
