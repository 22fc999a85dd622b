#pragma once

#include "platform/db/Tls.h"

struct st_mysql;

namespace db {

// Which login methods a new handle may use, set before it connects.
//
// Under Required and VerifyCa, which cannot tell the server from a machine
// in the middle, only the methods that answer a challenge
// (mysql_native_password, client_ed25519) and never send the password
// itself: a server that names another one, in its greeting or in an auth
// switch, is refused by the client library before it sends anything of the
// password. The same under Off (a machine in the middle could otherwise
// turn the challenge into the password). Under VerifyIdentity also MySQL's
// sha2 methods; the clear-text one, and under Off the sha2 ones, where
// TlsOptions::allowClearTextPassword permits it.
//
// Above Off the login also starts with a method of the program's own that
// refuses, before the client library sends the account's name or anything
// derived from its password, a server whose greeting offers no encryption;
// the server then names the account's method and the login goes on over the
// encrypted link.
void restrictLoginMethods(st_mysql *handle, const TlsOptions &tls);

} // namespace db
