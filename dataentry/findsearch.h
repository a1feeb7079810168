#pragma once
// The search condition of the find and selection dialogs: the typed text
// matched with LIKE against one column, as a part at the front, a part
// anywhere or the whole value, with or without case. The pattern is always
// a bound parameter; "%" and "_" typed by the user keep their wildcard
// meaning, quotes and backslashes are matched as characters.
#include <QString>

struct tfindoptions {
    bool partial = true;        // wpartial: a part of the value
    bool all = false;           // wall (else wfront): anywhere, not only at the front
    bool casesensitive = false; // wcasesensitive
    int limit = 100;            // wlimitdata; 0 or less: no limit
};

// The name of the bound pattern parameter in the list queries.
inline QString findparamname() { return QStringLiteral("pfindtext"); }

// The LIKE pattern of a search text: "%" in front when partial and all,
// "%" behind when partial; a backslash in the text is doubled so that it is
// not taken as LIKE's escape character.
QString findpattern(const QString &findtext, const tfindoptions &options);

// "<column> like :pfindtext" or "<column> like binary :pfindtext".
QString findcondition(const QString &column, const tfindoptions &options);

// " limit <n>" for a limit above 0, else empty.
QString findlimit(int limit);
