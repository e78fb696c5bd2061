// Cost of the in-memory table on bid-file sizes: appending, walking,
// filtering and locating are each one linear pass.
#include "DataSet.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>

namespace {

// Twenty columns: four numeric ones, then sixteen text columns of width 120 (indices 4 to 19).
constexpr int kFields = 20;
// Lot numbers cycle through 1 to 500, so 100,000 rows give 200 rows per lot.
constexpr int kLots = 500;

// Field order matters: Fill addresses fields 0 to 3 by position, so CODLOTE, ITEM, PRECO and QTDE
// must stay first and in this order. Open comes after every AddField.
std::unique_ptr<TDataSet> MakeTable()
{
    auto table = std::make_unique<TDataSet>(QStringLiteral("mdProdutos"));
    table->AddField(QStringLiteral("CODLOTE"), TFieldType::ftSmallint);
    table->AddField(QStringLiteral("ITEM"), TFieldType::ftInteger);
    table->AddField(QStringLiteral("PRECO"), TFieldType::ftFloat);
    table->AddField(QStringLiteral("QTDE"), TFieldType::ftFloat);
    for (int i = 4; i < kFields; ++i)
        table->AddField(QStringLiteral("TEXTO%1").arg(i), TFieldType::ftWideString, 120);
    table->Open();
    return table;
}

void Fill(TDataSet& table, int rows)
{
    const QString description = QStringLiteral("CANETA ESFEROGRÁFICA AZUL, CORPO TRANSPARENTE, TINTA À BASE DE ÓLEO");
    // Field pointers are looked up once, outside the row loop.
    std::vector<TField*> fields;
    for (int i = 0; i < kFields; ++i)
        fields.push_back(&table.Fields(i));
    // DisableControls and EnableControls bracket the whole fill and must stay paired.
    table.DisableControls();
    for (int row = 0; row < rows; ++row) {
        table.Append();
        // Row 0 gets lot 1, row 499 gets lot 500 and row 500 gets lot 1 again.
        fields[0]->SetAsInteger(row % kLots + 1);
        fields[1]->SetAsInteger(row + 1);
        // Prices rise by 0.01 per row, so row 250 holds 2.5.
        fields[2]->SetAsFloat(row * 0.01);
        fields[3]->SetAsFloat(10);
        for (int i = 4; i < kFields; ++i)
            fields[static_cast<size_t>(i)]->SetAsString(description);
        table.Post();
    }
    table.EnableControls();
}

void BM_Append(benchmark::State& state)
{
    for (auto _ : state) {
        auto table = MakeTable();
        Fill(*table, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(table->RecordCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Append)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_WalkSumming(benchmark::State& state)
{
    auto table = MakeTable();
    Fill(*table, static_cast<int>(state.range(0)));
    TField& price = table->FieldByName(QStringLiteral("PRECO"));
    for (auto _ : state) {
        double sum = 0;
        // A full walk from First to Eof; the price field read at each step gives the current row's
        // value.
        for (table->First(); !table->Eof(); table->Next())
            sum += price.AsFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkSumming)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

// Switching the per-lot filter off and on, as showing another lot does.
void BM_FilterByLot(benchmark::State& state)
{
    auto table = MakeTable();
    Fill(*table, static_cast<int>(state.range(0)));
    TField& lot = table->FieldByName(QStringLiteral("CODLOTE"));
    int wanted = 1;
    // The filter captures wanted by reference, so changing it before the toggles selects a new
    // lot.
    table->OnFilterRecord = [&](TDataSet&) { return lot.AsInteger() == wanted; };
    for (auto _ : state) {
        // Steps through lots 2, 3, …, 500, then 1, and around again.
        wanted = wanted % kLots + 1;
        // Both toggles are timed together, then the count of rows left by the filter is taken.
        table->SetFiltered(false);
        table->SetFiltered(true);
        benchmark::DoNotOptimize(table->RecordCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FilterByLot)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LocateLast(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    auto table = MakeTable();
    Fill(*table, rows);
    for (auto _ : state) {
        // The cursor goes back to the first row each time. The key, rows, is the last ITEM value
        // (row + 1), so the search covers the whole table.
        table->First();
        benchmark::DoNotOptimize(table->Locate(QStringLiteral("ITEM"), rows));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LocateLast)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

// The library's own main, with no application object and no interaction handler.
BENCHMARK_MAIN();
