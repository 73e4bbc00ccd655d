#pragma once

namespace sorterra::testing {

// Sales notes with a question and its answer, a definition, a fact and one sentence
// too long to be taken over.
inline constexpr const char* kSalesNotes =
    "Nachfassen im Vertrieb\n"
    "\n"
    "Wie oft sollte man nachfassen? Mindestens dreimal innerhalb von zwei Wochen nach dem "
    "Angebot.\n"
    "\n"
    "Ein Lead ist ein Kontakt mit erkennbarem Kaufinteresse.\n"
    "\n"
    "Angebote sollten immer einen klaren Preis und eine Frist nennen.\n"
    "\n"
    "Wer im Vertrieb langfristig erfolgreich sein möchte, muss nicht nur die Produkte kennen, "
    "sondern auch die Abläufe beim Kunden, die Entscheidungswege im Einkauf, die Budgetzyklen "
    "und die persönlichen Ziele aller Beteiligten verstehen und regelmäßig überprüfen.\n";

inline constexpr const char* kObjectionNotes =
    "# Einwände behandeln\n"
    "\n"
    "Einwand: Eine Aussage des Kunden, die gegen den Kauf spricht.\n"
    "\n"
    "- Einwände zuerst anhören und dann mit eigenen Worten wiederholen.\n"
    "- Den Preis erst nach dem Nutzen besprechen.\n"
    "\n"
    "Das [Handbuch](https://example.org/handbuch) beschreibt **jeden** Einwand mit Beispielen.\n";

}  // namespace sorterra::testing
