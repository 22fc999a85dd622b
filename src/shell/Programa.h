#pragma once

// The program's start: the main window and its creation steps, the login,
// then the event loop. Returns the program's exit status.
int executaPrograma();
