#pragma once
// A printer of the walks' own in place of the machine's print system: the
// shop's one printer, every job it is sent kept whole, to be read back.
#include "reporting/engine/universalprinter.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace ztest {

// The shop's printer: every job's stream kept.
class KeptPrinter : public PrintSystem {
public:
    std::vector<QByteArray> jobs;
    printerarty printers() override
    {
        printerty p;
        p.name = "Counter";
        return printerarty() << p;
    }
    std::string defaultprinter() override { return "Counter"; }
    stdpagearty papers(const std::string &) override { return stdpagearty() << stdpagety{0, "A4", 210, 297}; }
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
    std::unique_ptr<Job> openjob(const std::string &, const std::string &, const std::string &, int) override
    {
        return std::make_unique<KeptJob>(*this);
    }
};

} // namespace ztest
