#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A spreadsheet file as Brazilian spreadsheets open it: cells separated by
// semicolons, decimal comma, UTF-8 with a byte-order mark, lines ending in
// CR LF. A text cell that a spreadsheet would take for a formula (it
// starts with = + - @, also after blanks, or with a tab or a carriage
// return) is written with a leading apostrophe, so that it shows as typed
// and never runs.
namespace reports {

class Csv
{
public:
    struct Celula
    {
        QString valor;
        bool numero = false; // a number written by the program, never neutralised
    };
    static Celula texto(const QString &valor) { return {valor, false}; }
    // A number already in the file's form ("-0,510").
    static Celula numero(const QString &valor) { return {valor, true}; }

    void linha(const QList<Celula> &celulas);
    QByteArray conteudo() const;
    // Writes the file; false (with the reason in erro) when it cannot.
    bool grava(const QString &caminho, QString &erro) const;

    // One cell as it appears in the file.
    static QString celula(const Celula &celula);

private:
    QString m_texto;
};

} // namespace reports
