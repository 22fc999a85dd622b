#pragma once

#include <QString>

namespace db {

// How the connection protects its link to the server. Off sends everything,
// the login's statements included, in clear text; every other mode encrypts
// the link and never falls back to an unencrypted one.
struct TlsOptions
{
    enum class Mode {
        Off,            // no encryption
        Required,       // encrypted; the server's certificate is not checked
        VerifyCa,       // encrypted; the certificate must come from the authority in caFile
        VerifyIdentity, // as VerifyCa, and it must name the host the connection was given
    };

    Mode mode = Mode::Off;
    QString caFile;   // the trusted authority (VerifyIdentity without it: the system's authorities)
    QString certFile; // the workstation's own certificate and key, for accounts that require one
    QString keyFile;
    // The login may hand the password itself to the server (the
    // mysql_clear_password method, for a server that checks it through
    // PAM): only where no other machine can have answered in its place,
    // under Off (the link is in clear text by choice) and VerifyIdentity.
    bool allowClearTextPassword = false;

    bool encrypted() const { return mode != Mode::Off; }
};

// Why an encrypted link could not be opened, as far as the client library
// tells it (Error::tlsFailure()).
enum class TlsFailure {
    None,         // the error is not about the encrypted link
    NotOffered,   // the server does not offer encryption
    Untrusted,    // its certificate does not come from a trusted authority
    NameMismatch, // its certificate does not name the host connected to
    Other,        // another failure of the encrypted link (the library's text says which)
};

} // namespace db
