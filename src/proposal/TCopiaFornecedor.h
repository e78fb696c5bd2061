#pragma once

#include <QString>

#include <memory>

class TCadastroFornecedor;

// The supplier and partners of another bid file, for a proposal that is
// filled in once more for a new procurement: read apart from the proposal
// being edited, which only changes when they are copied into it.
class TCopiaFornecedor {
public:
    // Reads only the supplier and partner sections of the file. Raises the
    // general error, worded for the user, when the file cannot be read or
    // holds no supplier.
    explicit TCopiaFornecedor(const QString& origem);
    ~TCopiaFornecedor();
    TCopiaFornecedor(const TCopiaFornecedor&) = delete;
    TCopiaFornecedor& operator=(const TCopiaFornecedor&) = delete;

    QString Nome() const;
    // The CNPJ or CPF laid out as the person type shows it.
    QString CpfCnpj() const;
    int QuantidadeSocios() const;
    // Name, CNPJ or CPF and number of partners, a line each.
    QString Resumo() const;

    // Puts the supplier row and the partners in place of the destination's,
    // with the checks off as a load does: they run when the proposal is
    // saved. The destination is told it changed; nothing is written.
    void CopiarPara(TCadastroFornecedor& destino) const;

private:
    struct Lido;
    std::unique_ptr<Lido> lido_;
};
