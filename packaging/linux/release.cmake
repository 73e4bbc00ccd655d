# The release that this source tree builds: its date and what it brings. The Debian
# changelog and the AppStream release entry are written from here, so raise the
# version in CMakeLists.txt and these lines together.
set(ORVALEN_RELEASE_VERSION 0.1.1)
set(ORVALEN_RELEASE_DATE 2026-12-16)
# One line each, German. The changelog does not wrap them, so each stays within
# 76 bytes (an umlaut takes two).
set(ORVALEN_RELEASE_NOTES
    "Material ablegen: Videos, Dokumente, Bilder und Texte"
    "Vorgeschlagene Wissens-Einheiten prüfen und übernehmen"
    "Wissensdatenbank durchsuchen, bearbeiten und exportieren"
    "Fragen nur aus der eigenen Wissensdatenbank beantworten lassen"
    "Backend auf diesem Rechner oder über eine SSH-Portweiterleitung erreichen"
    "Signierte Aktualisierungen als Debian-Paket")
