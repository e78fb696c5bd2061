#pragma once

#include "Messages.h"

#include <QString>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

// One object of a window or report class for as long as the scope lasts,
// destroyed when it ends, also when an error passes through. A failure
// while destroying it (a destructor declared noexcept(false)) is shown and
// goes no further.
template <class T>
class AutoCreate {
public:
    template <class... Argumentos>
    explicit AutoCreate(Argumentos&&... argumentos)
        : objeto_(std::make_unique<T>(std::forward<Argumentos>(argumentos)...))
    {
    }
    ~AutoCreate()
    {
        try {
            // Deleted here rather than by the unique_ptr, whose reset would
            // end the program on a destructor that throws.
            delete objeto_.release();
        } catch (...) {
            ShowMessage(QStringLiteral("Erro na exclusão de um objeto do tipo %1.").arg(NomeDaClasse()));
        }
    }
    AutoCreate(const AutoCreate&) = delete;
    AutoCreate& operator=(const AutoCreate&) = delete;

    T& operator*() const { return *objeto_; }
    T* operator->() const { return objeto_.get(); }

    static QString NomeDaClasse()
    {
        int estado = 0;
        char* nome = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &estado);
        const QString texto = QString::fromLatin1(estado == 0 ? nome : typeid(T).name());
        std::free(nome);
        return texto;
    }

private:
    std::unique_ptr<T> objeto_;
};
