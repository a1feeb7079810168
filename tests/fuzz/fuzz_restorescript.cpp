// Backup and template scripts: a script is split into its statements or
// refused with SqlScriptError (an unclosed quote or comment). The statements
// of an accepted script, written one per ";" line, split into the same
// statements again; nothing of a refused script is taken.
#include "fuzzsupport.h"
#include "kit/db/sqlscript.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zfuzz::expect;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    kit::SqlScript script;
    try {
        script = kit::splitSqlScript(text);
    } catch (const kit::SqlScriptError &e) {
        expect(e.line() >= 1, "refusal without a line");
        return 0;
    }
    // (a line first: a byte-order mark that begins a statement is kept then)
    std::string joined = "\n";
    for (const kit::SqlStatement &st : script.statements) {
        expect(!st.text.empty(), "empty statement taken");
        joined += st.text;
        joined += ";\n";
    }
    kit::SqlScript again;
    try {
        again = kit::splitSqlScript(joined);
    } catch (const kit::SqlScriptError &e) {
        zfuzz::broken("the statements of an accepted script are refused", joined);
    }
    expect(again.statements.size() == script.statements.size(), "statement count changes", joined);
    for (size_t i = 0; i < script.statements.size(); ++i)
        expect(again.statements[i].text == script.statements[i].text, "statement text changes",
               script.statements[i].text + "\n---\n" + again.statements[i].text);
    expect(again.rest.empty(), "a rest after the last ;", joined);
    return 0;
}
