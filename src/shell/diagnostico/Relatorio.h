#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

namespace diagnostico {

// What one check found: OK, AVISO (the program works, something should be
// looked at) or ERRO (something the stations need is wrong).
enum class Nivel { Ok, Aviso, Erro };

struct Linha
{
    Nivel nivel;
    QString area; // what was checked: "Conexão", "Direitos em situacao" …
    QString achado; // what was found
    QString oQueFazer; // for AVISO and ERRO: which setting, file or statement mends it
};

// The self-check's output: one line per check, written as it is found, the
// same in a terminal and in a file (plain text, no colours), and the exit
// status a script or a monitoring system reads. No password or key of the
// settings ever reaches it: each line is masked as the support log masks.
class Relatorio
{
public:
    Relatorio(QTextStream &saida, const QStringList &segredos);

    void ok(const QString &area, const QString &achado);
    void aviso(const QString &area, const QString &achado, const QString &oQueFazer);
    void erro(const QString &area, const QString &achado, const QString &oQueFazer);
    void acrescenta(const Linha &linha);
    // The closing line with the counts of each level.
    void fecha();

    bool temErro() const { return m_erros > 0; }
    // 0 without ERRO, 1 otherwise; 2 when the report could not be written
    // whole (a full disk, a closed output): a script must not read it as fine.
    int status() const { return m_naoGravou ? 2 : temErro() ? 1 : 0; }

    // "OK    área: achado", and " — faça: …" after an AVISO or ERRO; one line
    // whatever line breaks the texts hold.
    static QString formata(const Linha &linha);

private:
    void escreve(const QString &linha);

    QTextStream &m_saida;
    bool m_naoGravou = false;
    QStringList m_segredos;
    int m_oks = 0;
    int m_avisos = 0;
    int m_erros = 0;
};

} // namespace diagnostico
