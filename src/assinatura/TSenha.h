#pragma once

#include <QString>

#include <vector>

// A certificate's password or a token's PIN, kept only for one signature:
// its bytes are wiped when it goes, and it is never shown, logged or stored.
class TSenha {
public:
    TSenha() = default;
    // Takes the text and wipes the caller's copy of it.
    explicit TSenha(QString& texto);
    // Takes the bytes as they stand (a password file's first line).
    explicit TSenha(std::vector<char>&& bytes);
    ~TSenha();
    TSenha(const TSenha&) = delete;
    TSenha& operator=(const TSenha&) = delete;

    // Zero-terminated, as OpenSSL takes it.
    const char* Texto() const { return bytes_.data(); }
    int Tamanho() const { return static_cast<int>(bytes_.size()) - 1; }

private:
    void Terminar();
    std::vector<char> bytes_{'\0'};
};
