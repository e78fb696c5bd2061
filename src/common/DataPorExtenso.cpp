#include "DataPorExtenso.h"

#include "TvoMonth.h"
#include "TvoWeekday.h"

QString DataPorExtenso(QDate data, bool comDiaDaSemana)
{
    const TvoMonth mes(data.month(), data.year());
    QString texto = QString::number(data.day()) + QStringLiteral(" de ") + mes.ToStr() + QStringLiteral(" de ")
        + QString::number(data.year());
    if (!comDiaDaSemana)
        return texto;
    // QDate counts from Monday = 1 to Sunday = 7; the names start on Sunday.
    const TvoWeekday diaDaSemana(data.dayOfWeek() % 7 + 1);
    return diaDaSemana.ToStr() + QStringLiteral(", ") + texto;
}
