#pragma once

#include <QtGlobal>

namespace db {
class Connection;
}

namespace diagnostico {

class Relatorio;

// The production steps carry the server's time: a workstation whose clock
// or time zone differs from the server's shows the operators times that do
// not match their own.
void verificaRelogio(Relatorio &relatorio, db::Connection &conexao);

// The judgement on what was measured: the clocks' difference (server minus
// workstation, in milliseconds) and each side's offset from UTC in seconds.
void avaliaRelogio(Relatorio &relatorio, qint64 diferencaMs, int fusoDoServidor, int fusoDaEstacao);

} // namespace diagnostico
