/*
 * Lists the characters of a text that latin1 cannot hold, each once in the order first met, and
 * builds the refusal that names the field and those characters.
 */
#include "registers/products/CampoLatin1.h"

#include "data/StatementRules.h"

#include <QList>

namespace produtos {

QString caracteresForaDoLatin1(const QString &texto)
{
    // A text that fits as a whole returns empty without being split.
    if (data::cabeNoLatin1(texto))
        return {};
    QString recusados;
    // By code point, so that an emoji (two UTF-16 units) stays whole.
    for (const uint codigo : texto.toUcs4()) {
        const auto ponto = static_cast<char32_t>(codigo);
        const QString caractere = QString::fromUcs4(&ponto, 1);
        // For example, "a😀b😀" yields "😀" once.
        if (!data::cabeNoLatin1(caractere) && !recusados.contains(caractere))
            recusados += caractere;
    }
    return recusados;
}

QString mensagemForaDoLatin1(const QString &campo, const QString &caracteres)
{
    return QStringLiteral("O campo %1 tem caracteres que o banco de dados não guarda: %2\r"
                          "Apague-os e pressione Salvar novamente.")
        .arg(campo, caracteres);
}

} // namespace produtos
