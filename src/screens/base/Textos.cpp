/*
 * Turns accented Latin letters into plain ones and some signs into blanks through a table of the
 * codes below 256, built at compile time. It also writes a date and time in the screens' fixed
 * format.
 */
#include "screens/base/Textos.h"

namespace textos {

namespace {

// Replacements for the codes 0x00-0xFF; 0 keeps the character.
struct TabelaDeAcentos
{
    // Indexed by character code; 0 means the character is kept.
    char16_t troca[256] = {};

    constexpr TabelaDeAcentos()
    {
        for (const char16_t sinal : {0x23, 0x26, 0x27, 0x3C, 0x3E, 0x7C, 0xA7, 0xAA, 0xB2, 0xB3, 0xB4, 0xB9, 0xBA})
            troca[sinal] = u' ';
        faixa(0xC0, 0xC4, u'A');
        troca[0xC7] = u'C';
        faixa(0xC8, 0xCB, u'E');
        faixa(0xCC, 0xCF, u'I');
        troca[0xD1] = u'N';
        faixa(0xD2, 0xD6, u'O');
        faixa(0xD9, 0xDC, u'U');
        faixa(0xE0, 0xE4, u'a');
        troca[0xE7] = u'c';
        faixa(0xE8, 0xEB, u'e');
        faixa(0xEC, 0xEF, u'i');
        troca[0xF1] = u'n';
        faixa(0xF2, 0xF6, u'o');
        faixa(0xF9, 0xFC, u'u');
    }

    // Both ends of the range are included.
    constexpr void faixa(char16_t de, char16_t ate, char16_t letra)
    {
        for (char16_t codigo = de; codigo <= ate; ++codigo)
            troca[codigo] = letra;
    }
};

constexpr TabelaDeAcentos Tabela;

} // namespace

QString tiraAcentos(const QString &texto)
{
    QString resultado = texto;
    for (QChar &caractere : resultado) {
        const char16_t codigo = caractere.unicode();
        // Codes of 256 and above, and codes with a zero entry, stay as they are, so the length
        // never changes.
        if (codigo < 256 && Tabela.troca[codigo] != 0)
            caractere = QChar(Tabela.troca[codigo]);
    }
    return resultado;
}

QString dataHora(const QDateTime &momento)
{
    // Gives "dd/MM/yyyy hh:mm:ss", or an empty string when the moment is invalid.
    return momento.isValid() ? momento.toString(FormatoData + QLatin1Char(' ') + FormatoHora) : QString();
}

} // namespace textos
