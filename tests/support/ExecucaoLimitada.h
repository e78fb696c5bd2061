#pragma once

#include <functional>
#include <string>

// How a piece of work ended in a child process of bounded CPU time and
// memory: what it returned, or why it was stopped.
struct TFimLimitado {
    bool concluido = false;
    std::string resultado;
    std::string motivo;
};

// Runs `trabalho` in a forked child that is stopped past `segundosDeCpu` of
// CPU time or past `megabytes` more resident memory than it started with
// (a watchdog thread, since the address sanitizer's shadow rules out an
// address-space limit; without it, the address space is limited too).
TFimLimitado ExecutarLimitado(int segundosDeCpu, long megabytes, const std::function<std::string()>& trabalho);

// Generous limits under the sanitizers, which slow the work many times;
// the release build's: 2 s and 512 MB.
int SegundosDeCpuPermitidos();
long MegabytesPermitidos();
