/*
 * The weekday names, indexed by the weekday's number so that index 0 holds an error text, and the
 * error an invalid weekday raises.
 */
#include "TvoWeekday.h"

#include "Errors.h"

const std::array<QString, 8> TvoWeekday::Weekdays = {
    QStringLiteral("Erro - Dia da Semana inválido"),
    QStringLiteral("Domingo"),
    QStringLiteral("Segunda"),
    QStringLiteral("Terça"),
    QStringLiteral("Quarta"),
    QStringLiteral("Quinta"),
    QStringLiteral("Sexta"),
    QStringLiteral("Sábado"),
};

void TvoWeekday::Error()
{
    throw Exception(QStringLiteral("Dia da Semana inválido."));
}
