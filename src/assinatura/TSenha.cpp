#include "TSenha.h"

#include <openssl/crypto.h>

#include <QByteArray>

namespace {

// OPENSSL_cleanse is not optimised away as a memset before a free may be.
void Apagar(void* dados, size_t tamanho)
{
    if (tamanho > 0)
        OPENSSL_cleanse(dados, tamanho);
}

} // namespace

TSenha::TSenha(QString& texto)
{
    QByteArray utf8 = texto.toUtf8();
    bytes_.assign(utf8.cbegin(), utf8.cend());
    Terminar();
    Apagar(utf8.data(), static_cast<size_t>(utf8.size()));
    Apagar(texto.data(), static_cast<size_t>(texto.size()) * sizeof(QChar));
    texto.clear();
}

TSenha::TSenha(std::vector<char>&& bytes) : bytes_(std::move(bytes))
{
    Terminar();
}

TSenha::~TSenha()
{
    Apagar(bytes_.data(), bytes_.capacity());
}

void TSenha::Terminar()
{
    // A vector that grows moves its bytes and frees the old block unwiped:
    // room for the terminator is made before anything is copied in.
    if (bytes_.size() == bytes_.capacity()) {
        std::vector<char> maior;
        maior.reserve(bytes_.size() + 1);
        maior.assign(bytes_.begin(), bytes_.end());
        Apagar(bytes_.data(), bytes_.capacity());
        bytes_.swap(maior);
    }
    bytes_.push_back('\0');
}
