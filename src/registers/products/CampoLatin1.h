#pragma once

#include <QString>

// The registers refuse, before anything is sent, a text that the suite's
// latin1 columns cannot hold, naming the field and the characters.
namespace produtos {

// The characters of the text that latin1 cannot hold, each once, in order;
// empty when the whole text fits.
QString caracteresForaDoLatin1(const QString &texto);

// The refusal shown for a field whose text has such characters.
QString mensagemForaDoLatin1(const QString &campo, const QString &caracteres);

} // namespace produtos
