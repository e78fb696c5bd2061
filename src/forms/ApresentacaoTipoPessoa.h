#pragma once

#include <initializer_list>

class QLabel;
class QLineEdit;
class TCampoVinculado;

// What the supplier and partner windows switch alike with the person type.

// The CPF or CNPJ edit mask of the number, shown at once by its editor.
void TrocarMascaraCpfCnpj(TCampoVinculado& vinculoCNPJ, bool pessoaFisica);

// "CPF *" or "CNPJ *", "RG" or "Inscrição Estadual", and the accountant's
// editors, which only a legal person fills in.
void ApresentarRotulosTipoPessoa(QLabel& lblCNPJ, QLabel& lblInscricaoEstadual,
                                 std::initializer_list<QLineEdit*> editoresContador, bool pessoaFisica);
