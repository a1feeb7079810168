#pragma once
// A print system of the shop's own in place of the machine's: its printers
// are those named, each with the papers A4 and Letter, and every job it is
// given is kept (the stream, the printer it went to, its copies).
#include "reporting/engine/universalprinter.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace ztest {

class KeptPrinter : public PrintSystem {
public:
    explicit KeptPrinter(std::vector<std::string> names = {"Counter"}) : names_(std::move(names)) {}
    std::vector<QByteArray> jobs;
    std::vector<std::string> queues; // the printer of each job
    std::vector<int> copies;         // the copies of each job
    printerarty printers() override
    {
        printerarty list;
        for (const std::string &n : names_) {
            printerty p;
            p.name = n;
            list << p;
        }
        return list;
    }
    std::string defaultprinter() override { return names_.empty() ? std::string() : names_.front(); }
    stdpagearty papers(const std::string &) override
    {
        return stdpagearty() << stdpagety{0, "A4", 210, 297} << stdpagety{1, "Letter", 215.9, 279.4};
    }
    class KeptJob : public Job {
    public:
        explicit KeptJob(KeptPrinter &to) : to_(to) {}
        void write(const char *data, std::size_t size) override { bytes_.append(data, qsizetype(size)); }
        void finish() override { to_.jobs.push_back(bytes_); }
        void cancel() override {}

    private:
        KeptPrinter &to_;
        QByteArray bytes_;
    };
    std::unique_ptr<Job> openjob(const std::string &printer, const std::string &, const std::string &,
                                 int n) override
    {
        queues.push_back(printer);
        copies.push_back(n);
        return std::make_unique<KeptJob>(*this);
    }

private:
    std::vector<std::string> names_;
};

} // namespace ztest
