#include "TVigiaConexao.h"

#include <sys/socket.h>

TVigiaConexao::TVigiaConexao(int soquete, std::chrono::milliseconds prazo, std::function<void()> aoCortar)
{
    vigia_ = std::thread([this, soquete, prazo, aoCortar = std::move(aoCortar)] {
        std::unique_lock<std::mutex> espera(trava_);
        if (fim_.wait_for(espera, prazo, [this] { return acabou_; }))
            return;
        // Told first: the statement fails the moment the socket is cut.
        if (aoCortar)
            aoCortar();
        // The descriptor stays open (libpq closes it): only its traffic ends.
        ::shutdown(soquete, SHUT_RDWR);
    });
}

TVigiaConexao::~TVigiaConexao()
{
    {
        const std::lock_guard<std::mutex> trava(trava_);
        acabou_ = true;
    }
    fim_.notify_one();
    vigia_.join();
}
