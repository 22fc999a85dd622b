#include "platform/db/LoginMethods.h"

#ifdef _WIN32
// Connector/C's plugin header uses HANDLE without including what declares it.
#include <windows.h>
#endif
#include <mysql.h>
#include <errmsg.h>
#include <mysql/plugin_auth.h>

#include <QByteArray>

#include <cstdarg>
#include <cstring>
#include <mutex>

namespace db {

namespace {

constexpr char TlsFirstMethod[] = "ordem_tls_first";

// An authentication plugin as Connector/C 3.3 lays it out
// (mysql/client_plugin.h, which Debian ships without a header it includes).
struct AuthenticationPlugin
{
    int type;
    unsigned int interfaceVersion;
    const char *name;
    const char *author;
    const char *description;
    unsigned int version[3];
    const char *license;
    void *mysqlApi;
    int (*init)(char *, size_t, int, va_list);
    int (*deinit)();
    int (*options)(const char *, const void *);
    int (*authenticateUser)(MYSQL_PLUGIN_VIO *vio, MYSQL *mysql);
};
constexpr int AuthenticationPluginType = 2;
constexpr unsigned int AuthenticationInterfaceVersion = 0x0100;

// Runs when the greeting has arrived and nothing has been sent: the
// capabilities are the greeting's. Refused with the text the client library
// itself gives when it refuses a server without TLS, so the error reads the
// same whichever of the two refused.
int requireOfferedTls(MYSQL_PLUGIN_VIO *vio, MYSQL *mysql)
{
    if (!(mysql->server_capabilities & CLIENT_SSL)) {
        static constexpr char Text[] = "SSL connection error: SSL is required, but the server does not support it";
        mysql->net.last_errno = CR_SSL_CONNECTION_ERROR;
        std::strncpy(mysql->net.sqlstate, "HY000", SQLSTATE_LENGTH);
        mysql->net.sqlstate[SQLSTATE_LENGTH] = '\0';
        std::strncpy(mysql->net.last_error, Text, MYSQL_ERRMSG_SIZE - 1);
        mysql->net.last_error[MYSQL_ERRMSG_SIZE - 1] = '\0';
        return CR_ERROR;
    }
    // An empty answer under a method the server does not know: it asks
    // for the account's own method, with a challenge of its own.
    static constexpr unsigned char Nothing[1] = {0};
    return vio->write_packet(vio, Nothing, 0) == 0 ? CR_OK : CR_ERROR;
}

AuthenticationPlugin &tlsFirstPlugin()
{
    static AuthenticationPlugin plugin{
        AuthenticationPluginType,
        AuthenticationInterfaceVersion,
        TlsFirstMethod,
        "ORDEM DE PRODUÇÃO",
        "Refuses a server that offers no encryption before the login sends anything",
        {1, 0, 0},
        "GPL",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        requireOfferedTls,
    };
    return plugin;
}

void registerTlsFirstPlugin(MYSQL *handle)
{
    static std::once_flag registered;
    std::call_once(registered, [handle] {
        mysql_client_register_plugin(handle, reinterpret_cast<st_mysql_client_plugin *>(&tlsFirstPlugin()));
    });
}

} // namespace

void restrictLoginMethods(MYSQL *handle, const TlsOptions &tls)
{
    QByteArray methods("mysql_native_password,client_ed25519");
    // MySQL's sha2 methods may send the password once the server asks: over
    // TLS, or enciphered with a public key the server hands over (which a
    // machine in the middle hands over as well). Allowed where the server is
    // proven (VerifyIdentity), and where the settings allow the clear-text
    // method under Off, which hands over no less.
    const bool serverProven = tls.mode == TlsOptions::Mode::VerifyIdentity;
    const bool clearTextAllowed
        = tls.allowClearTextPassword && (tls.mode == TlsOptions::Mode::Off || serverProven);
    if (serverProven || clearTextAllowed)
        methods += ",caching_sha2_password,sha256_password";
    if (clearTextAllowed)
        methods += ",mysql_clear_password";
    if (tls.encrypted()) {
        registerTlsFirstPlugin(handle);
        methods += QByteArray(",") + TlsFirstMethod;
        mysql_optionsv(handle, MYSQL_DEFAULT_AUTH, TlsFirstMethod);
    }
    mysql_optionsv(handle, MARIADB_OPT_RESTRICTED_AUTH, methods.constData());
}

} // namespace db
