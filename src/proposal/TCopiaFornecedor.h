#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TCadastroFornecedor;

// The supplier and partners of another bid file, for a proposal that is
// filled in once more for a new procurement: read apart from the proposal
// being edited, which only changes when they are copied into it.
class TCopiaFornecedor {
public:
    // Reads only the supplier and partner sections of the file. Raises the
    // general error, worded for the user, when the file cannot be read,
    // holds no supplier, or its supplier's CNPJ or CPF would be refused if
    // typed.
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

    // Puts the supplier row and the partners in place of the destination's.
    // Every value passes the checks typing it would run (its rule, its
    // mask); what they refuse stays empty, and a partner whose number is
    // refused is left out. The rows' own checks wait for the save, as after
    // a load. The destination is told it changed; nothing is written.
    // Returns what was refused, a line each.
    [[nodiscard]] QStringList CopiarPara(TCadastroFornecedor& destino) const;
    // The refusals as the user reads them; empty when there are none.
    static QString DescreverRecusas(const QStringList& recusas);

private:
    struct Lido;
    std::unique_ptr<Lido> lido_;
};
