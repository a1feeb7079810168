// The statement check of a consolidation import: a statement it lets run
// is one insert, update or delete without comments on a table of the
// database. The script splitter (which reads quotes, block comments and ";"
// as the server does) finds exactly that one statement in it, the same
// text, and the check takes the statement again with blanks and a ";" around
// it. A statement on users or their rights that the account routines carry
// out is one the check lets run on those tables, and what is read from it
// names the users it changes.
#include "admin/consolidation.h"
#include "admin/userrights.h"
#include "fuzzsupport.h"
#include "kit/db/sqlscript.h"

#include <QSet>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zfuzz::expect;
    const QString statement = QString::fromUtf8(zfuzz::bytes(data, size));
    static const QSet<QString> tables = {QStringLiteral("product"), QStringLiteral("customer"),
                                         QStringLiteral("inventory"), QStringLiteral("journaltrans")};
    QString userproblem;
    const tuserstatement u = readuserstatement(statement, userproblem);
    if (userproblem.isEmpty()) {
        static const QSet<QString> usertables = {QStringLiteral("users"), QStringLiteral("usersconfig")};
        expect(consolidationstatementproblem(statement, usertables).isEmpty(),
               "a statement on users read that the check refuses", statement.toStdString());
        switch (u.kind) {
        case tuserstatement::setrights:
            expect(!u.rights.empty() && (!u.onlystored || u.rights.size() == 1) && u.users.empty(),
                   "rights read without their rows", statement.toStdString());
            break;
        case tuserstatement::newusers:
            expect(!u.users.empty() && std::all_of(u.users.begin(), u.users.end(),
                                                   [](const auto &r) { return r.contains(QStringLiteral("id")); }),
                   "a new user read without its id", statement.toStdString());
            break;
        case tuserstatement::edituser:
            expect(u.users.size() == 1 && !u.users.front().isEmpty() && !u.users.front().contains(QStringLiteral("id")),
                   "a user's change read renaming it or changing nothing", statement.toStdString());
            break;
        }
    }
    const QString problem = consolidationstatementproblem(statement, tables);
    if (!problem.isEmpty())
        return 0;
    // what the import runs: the statement without blanks and ";" at its end
    QString body = statement.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body = body.chopped(1).trimmed();
    QString qualifier;
    const QString table = statementtable(body, &qualifier);
    expect(tables.contains(table) && qualifier.isEmpty(), "a statement taken for a table not there",
           statement.toStdString());
    // The splitter takes any "--" for a comment; the server (and the check)
    // only "--" followed by a blank or control character: no comparison then.
    if (body.contains(QLatin1String("--")))
        return 0;
    const QByteArray utf8 = body.toUtf8();
    kit::SqlScript script;
    try {
        script = kit::splitSqlScript(std::string(utf8.constData(), size_t(utf8.size())) + ";");
    } catch (const kit::SqlScriptError &) {
        zfuzz::broken("a statement taken ends inside a quote or comment", statement.toStdString());
    }
    expect(script.statements.size() == 1 && script.rest.empty(), "a statement taken is more than one statement",
           statement.toStdString());
    expect(QString::fromStdString(script.statements[0].text) == body, "a statement taken holds a comment",
           statement.toStdString());
    expect(consolidationstatementproblem(QStringLiteral(" \n") + body + QStringLiteral(" ;\n"), tables).isEmpty(),
           "blanks around a statement change the check", statement.toStdString());
    return 0;
}
