#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A bound on everything done over a connection while this object lives: a
// server that stops answering (stopped, or its machine gone) would keep a
// statement waiting for ever, on a unix socket even past the server's own
// statement_timeout. When the bound passes first, `aoCortar` runs (on the
// watching thread) and the socket is shut down: the statement waiting on it
// fails at once.
class TVigiaConexao {
public:
    TVigiaConexao(int soquete, std::chrono::milliseconds prazo, std::function<void()> aoCortar);
    ~TVigiaConexao();
    TVigiaConexao(const TVigiaConexao&) = delete;
    TVigiaConexao& operator=(const TVigiaConexao&) = delete;

private:
    std::mutex trava_;
    std::condition_variable fim_;
    bool acabou_ = false;
    std::thread vigia_;
};
