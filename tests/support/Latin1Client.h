#pragma once

#include <QByteArray>
#include <QString>

struct st_mysql;

// A client as the suite's own programs are: connected with latin1 as its
// character set and sending its statements as Windows-1252 text (the
// server's latin1). Tests write data through it the way the suite wrote the
// data the program finds: accented passwords enciphered from latin1 bytes,
// names with ç, ã, é, €.
class Latin1Client
{
public:
    // Connects to a database on the private test server as root.
    explicit Latin1Client(const QString &database);
    ~Latin1Client();
    Latin1Client(const Latin1Client &) = delete;
    Latin1Client &operator=(const Latin1Client &) = delete;

    // Runs one statement; a refusal ends the test run with the server's text.
    void exec(const QString &sql);
    // A complete string literal, escaped by this connection.
    QString quote(const QString &text);

    // The text in Windows-1252; a character it cannot hold ends the test run.
    static QByteArray windows1252(const QString &text);

private:
    st_mysql *m_mysql = nullptr;
};
