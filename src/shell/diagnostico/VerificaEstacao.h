#pragma once

namespace workstation {
class Settings;
}

namespace diagnostico {

class Relatorio;

// This workstation: its root folder, the support log's folder, the remote
// assistance program against its SHA-256, and the scale's port; with
// `lerBalanca`, one reading of the scale too.
void verificaEstacao(Relatorio &relatorio, const workstation::Settings &settings, bool lerBalanca);

} // namespace diagnostico
