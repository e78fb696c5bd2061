/*
 * Runs a piece of work in a forked child under CPU-time and memory limits and reports how it
 * ended. The parent makes a pipe and forks; the child sets its limits, starts a watchdog thread,
 * runs the work and writes the resulting string into the pipe, exiting with 0 or a code of its
 * own. The parent collects the pipe until it closes or a wall-clock deadline passes, reaps the
 * child and turns its exit status into a TFimLimitado.
 */
#include "ExecucaoLimitada.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizado = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizado = true;
#else
constexpr bool kSanitizado = false;
#endif
#else
constexpr bool kSanitizado = false;
#endif

constexpr int kSaidaMemoria = 97;
constexpr int kSaidaExcecao = 98;

// Resident and virtual size of this process, in bytes.
std::pair<long, long> Memoria()
{
    // Reads the first two fields of /proc/self/statm, total and resident size in pages, and scales
    // them by the page size; both are zero if the file cannot be read.
    long paginas = 0;
    long residentes = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &paginas, &residentes) != 2)
            paginas = residentes = 0;
        std::fclose(statm);
    }
    const long pagina = sysconf(_SC_PAGESIZE);
    return {residentes * pagina, paginas * pagina};
}

[[noreturn]] void Filho(int segundosDeCpu, long megabytes, const std::function<std::string()>& trabalho, int saida)
{
    // Soft limit at the allowance, which sends SIGXCPU, hard limit one second later, which kills;
    // the parent reports either as a CPU overrun.
    const rlimit cpu{static_cast<rlim_t>(segundosDeCpu), static_cast<rlim_t>(segundosDeCpu) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const auto [residente, virtual_] = Memoria();
    const long limite = megabytes * 1024 * 1024;
    if (!kSanitizado) {
        const rlimit espaco{static_cast<rlim_t>(virtual_ + limite), static_cast<rlim_t>(virtual_ + limite)};
        setrlimit(RLIMIT_AS, &espaco);
    }
    // Measures growth over the resident size at start every 2 ms, and leaves with _exit so no
    // destructors or atexit handlers run in the forked copy.
    std::thread([base = residente, limite] {
        for (;;) {
            if (Memoria().first - base > limite)
                _exit(kSaidaMemoria);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }).detach();
    std::string resultado;
    try {
        resultado = trabalho();
    } catch (...) {
        _exit(kSaidaExcecao);
    }
    const ssize_t escritos = write(saida, resultado.data(), resultado.size());
    _exit(escritos == static_cast<ssize_t>(resultado.size()) ? 0 : kSaidaExcecao);
}

} // namespace

TFimLimitado ExecutarLimitado(int segundosDeCpu, long megabytes, const std::function<std::string()>& trabalho)
{
    int canal[2];
    if (pipe(canal) != 0)
        return {false, {}, "pipe"};
    // Flushes stdio first so buffered output is not written a second time by the child.
    std::fflush(nullptr);
    const pid_t filho = fork();
    if (filho == 0) {
        close(canal[0]);
        Filho(segundosDeCpu, megabytes, trabalho, canal[1]);
    }
    close(canal[1]);
    TFimLimitado fim;
    if (filho < 0) {
        close(canal[0]);
        fim.motivo = "fork";
        return fim;
    }
    // What it writes while it runs, until it ends; one that waits without
    // spending CPU time (a lock held by a thread the fork left behind) is
    // stopped by the clock.
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(3 * segundosDeCpu + 10);
    char bloco[4096];
    for (;;) {
        pollfd canalLido{canal[0], POLLIN, 0};
        const auto faltam = std::chrono::duration_cast<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
        // The deadline is three times the CPU allowance plus 10 s, 16 s for 2 s; poll returning 0
        // means it passed.
        if (faltam.count() <= 0 || poll(&canalLido, 1, static_cast<int>(faltam.count())) == 0) {
            kill(filho, SIGKILL);
            break;
        }
        const ssize_t lidos = read(canal[0], bloco, sizeof(bloco));
        if (lidos <= 0)
            break;
        fim.resultado.append(bloco, static_cast<size_t>(lidos));
    }
    close(canal[0]);
    int estado = 0;
    waitpid(filho, &estado, 0);
    // A child stopped for time, by the kernel or by the kill above, shows as a CPU overrun.
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
        fim.concluido = true;
    else if (WIFEXITED(estado) && WEXITSTATUS(estado) == kSaidaMemoria)
        fim.motivo = "passou de " + std::to_string(megabytes) + " MB";
    else if (WIFEXITED(estado) && WEXITSTATUS(estado) == kSaidaExcecao)
        fim.motivo = "saiu com uma exceção (bad_alloc?)";
    else if (WIFSIGNALED(estado) && (WTERMSIG(estado) == SIGXCPU || WTERMSIG(estado) == SIGKILL))
        fim.motivo = "passou de " + std::to_string(segundosDeCpu) + " s de CPU";
    else
        fim.motivo = "terminou com o estado " + std::to_string(estado);
    return fim;
}

int SegundosDeCpuPermitidos()
{
    return kSanitizado ? 20 : 2;
}

long MegabytesPermitidos()
{
    return kSanitizado ? 1536 : 512;
}
