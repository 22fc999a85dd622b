#pragma once

#include <QStringList>

class QTextStream;

namespace diagnostico {

inline const QString Opcao = QStringLiteral("--diagnostico");
inline const QString OpcaoBalanca = QStringLiteral("--balanca");

// The administrator's self-check, `ordem-producao --diagnostico`: reads the
// files a station reads and its database, writes nothing to the database
// and needs no display nor login, and writes one line per check to `saida`.
// `--balanca` among the arguments also takes one reading of the scale.
// Returns the exit status: 0 without ERRO, 1 otherwise.
int executa(const QStringList &argumentos, QTextStream &saida);

} // namespace diagnostico
