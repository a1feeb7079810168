#pragma once
// Changing the logged-in user's password and the company's working date.
#include <QDate>
#include <QString>

namespace kit {
class tmysqlconnection;
}

// Whether the typed old password, in its stored form, is the password the
// connection was opened with (exact, case-sensitive).
bool oldpasswordmatches(const kit::tmysqlconnection &c, const QString &typed);

// Sets the user's stored password and the password of the user's three
// server accounts. The accounts are changed first and put back when a later
// statement fails, so the stored password and the accounts never disagree.
// A password the stored form cannot hold (passwordfits) is refused with
// std::length_error before anything is written.
void changepassword(kit::tmysqlconnection &c, const QString &userid, const QString &newpassword);

// Stores the company's working date and commits.
void changeworkingdate(kit::tmysqlconnection &c, const QDate &date);
