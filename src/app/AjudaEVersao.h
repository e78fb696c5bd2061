#pragma once

#include <optional>

// What a program's usage says and where the rest of its help comes from.
struct TAjudaDoPrograma {
    const char* programa;  // "proposta-cli"
    const char* uso;       // "Uso: ..." lines
    const char* ajuda;     // the blocks of the manual page
};

// --help (or -h) and --version as first argument, answered as GNU programs
// answer them: on stdout, with exit status 0. None for any other arguments.
std::optional<int> ResponderAjudaOuVersao(int argc, char* argv[], const TAjudaDoPrograma& programa);

// A wrong use: the usage and where to learn more, on stderr. The exit
// status, 2.
int UsoIncorreto(const TAjudaDoPrograma& programa);
