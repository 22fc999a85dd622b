#pragma once

namespace db {
class Connection;
}

namespace diagnostico {

class DireitosDaConta;
class Relatorio;

// The schema as the program needs it: its tables; the additions it makes at
// start (present or missing, and whether this account could make them); the
// engine of every table it writes (situacao without transactions is ERRO);
// the indexes the deployment guide advises; MEDIAN() for the loss report.
// Only reads.
void verificaEsquema(Relatorio &relatorio, db::Connection &conexao, const DireitosDaConta &direitos);

} // namespace diagnostico
