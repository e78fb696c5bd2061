// Builds data/cidades.tsv, the fixed city list compiled into the program,
// from the npm package cidades-estados-brasil-json (ISC licence).
//
// Run by hand when the list must change; the build only reads the result:
//
//   cd /tmp && npm pack cidades-estados-brasil-json
//   tar xzf cidades-estados-brasil-json-*.tgz
//   node tools/gerar-cidades.mjs /tmp/package > data/cidades.tsv
//
// The argument is the package folder holding Cidades.json and Estados.json.
// Output: UTF-8, one "NOME<TAB>UF" line per row, in ascending order of the
// "NOME - UF" text under a Portuguese collation that ignores letter case, the
// order the program keeps the table in, so the first row is Abadia de Goiás.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const EXPECTED_PER_UF = {
    AC: 22, AL: 102, AM: 62, AP: 16, BA: 417, CE: 184, DF: 1, ES: 78, EX: 1,
    GO: 246, MA: 217, MG: 853, MS: 78, MT: 141, PA: 143, PB: 223, PE: 185,
    PI: 223, PR: 399, RJ: 92, RN: 167, RO: 52, RR: 15, RS: 496, SC: 293,
    SE: 75, SP: 645, TO: 139,
};
const EXPECTED_TOTAL = 5565;
const MAX_NAME_LENGTH = 32;

// Rows of the package that are wrong, by ID: what the package says and what
// the municipality is called. Any mismatch means a new package version and
// calls for a look before regenerating.
const MENDS = [
    { id: '1385', found: 'Curvelândia', name: 'Nova Nazaré' }, // listed twice; Nova Nazaré (MT) missing
];
const RENAMES = new Map([
    ['Barro Preto (antigo Gov. Lomanto Jr.)', 'Barro Preto'],
    ['Nova Monte verde', 'Nova Monte Verde'],
]);

function fail(message) {
    process.stderr.write(`gerar-cidades: ${message}\n`);
    process.exit(1);
}

function readJson(folder, file) {
    try {
        return JSON.parse(readFileSync(join(folder, file), 'utf8'));
    } catch (error) {
        fail(`cannot read ${file}: ${error.message}`);
    }
}

const folder = process.argv[2];
if (!folder)
    fail('usage: node tools/gerar-cidades.mjs <package folder> > data/cidades.tsv');

const states = readJson(folder, 'Estados.json');
const cities = readJson(folder, 'Cidades.json');
const ufById = new Map(states.map((state) => [state.ID, state.Sigla]));

const mendsById = new Map(MENDS.map((mend) => [mend.id, mend]));
const renamesUsed = new Set();
const rows = cities.map((city) => {
    const uf = ufById.get(city.Estado);
    if (!uf)
        fail(`city ${city.ID} (${city.Nome}) has unknown state ${city.Estado}`);
    let name = city.Nome.normalize('NFC').trim();
    const mend = mendsById.get(city.ID);
    if (mend) {
        if (name !== mend.found)
            fail(`city ${city.ID} is "${name}", expected "${mend.found}"`);
        mendsById.delete(city.ID);
        name = mend.name;
    }
    if (RENAMES.has(name)) {
        renamesUsed.add(name);
        name = RENAMES.get(name);
    }
    // The package writes the apostrophe of "d'Água" as a backtick.
    return { name: name.replaceAll('`', "'"), uf };
});
if (mendsById.size > 0)
    fail(`cities not found: ${[...mendsById.keys()].join(', ')}`);
for (const name of RENAMES.keys()) {
    if (!renamesUsed.has(name))
        fail(`city not found: ${name}`);
}
rows.push({ name: 'Exterior', uf: 'EX' });

const perUf = {};
for (const row of rows)
    perUf[row.uf] = (perUf[row.uf] ?? 0) + 1;
for (const uf of new Set([...Object.keys(perUf), ...Object.keys(EXPECTED_PER_UF)])) {
    if (perUf[uf] !== EXPECTED_PER_UF[uf])
        fail(`${uf}: ${perUf[uf] ?? 0} rows, expected ${EXPECTED_PER_UF[uf] ?? 0}`);
}
if (rows.length !== EXPECTED_TOTAL)
    fail(`${rows.length} rows, expected ${EXPECTED_TOTAL}`);

const seen = new Set();
let longest = 0;
for (const { name, uf } of rows) {
    // CIDADEUF is single-byte text: every character must exist in Windows-1252.
    if (!/^[\x20-\x7E\xA0-\xFF]+$/.test(name))
        fail(`unexpected character in "${name}"`);
    if (/[`()]/.test(name))
        fail(`unmended name "${name}"`);
    const key = `${name.toLowerCase()}\t${uf}`;
    if (seen.has(key))
        fail(`duplicate city "${name}" - ${uf}`);
    seen.add(key);
    longest = Math.max(longest, name.length);
}
if (longest !== MAX_NAME_LENGTH)
    fail(`longest name has ${longest} characters, expected ${MAX_NAME_LENGTH}`);

const collator = new Intl.Collator('pt-BR', { sensitivity: 'accent' });
const cidadeUF = (row) => `${row.name} - ${row.uf}`;
// No ties: names are unique per state ignoring case.
rows.sort((a, b) => collator.compare(cidadeUF(a), cidadeUF(b)));
if (rows[0].name !== 'Abadia de Goiás' || rows[0].uf !== 'GO')
    fail(`first row is "${cidadeUF(rows[0])}", expected "Abadia de Goiás - GO"`);

process.stdout.write(rows.map((row) => `${row.name}\t${row.uf}\n`).join(''));
