# Öffnet die SSH-Portweiterleitung zu Sorterra auf dem Server "beta", mit dem
# OpenSSH-Client von Windows. Läuft, bis das Fenster geschlossen oder Strg+C gedrückt
# wird. Die Weiterleitung ist dieselbe, die Orvalen Studio unter Linux anzeigt:
#   ssh -N -L <LocalPort>:127.0.0.1:8800 beta
# Aufruf:
#   powershell -ExecutionPolicy Bypass -File "<Programmordner>\tunnel-beta.ps1" -LocalPort 18800
param(
  [ValidateRange(1, 65535)]
  [int]$LocalPort = 18800
)
$ErrorActionPreference = 'Stop'

# Windows bringt ssh.exe als optionales Feature mit. Eine 32-Bit-PowerShell sieht
# System32 nur über Sysnative.
$ssh = $null
foreach ($folder in 'System32', 'Sysnative') {
  $candidate = Join-Path $env:SystemRoot "$folder\OpenSSH\ssh.exe"
  if (Test-Path -LiteralPath $candidate) { $ssh = $candidate; break }
}
if ($null -eq $ssh) {
  Write-Error 'ssh.exe fehlt: bitte unter Einstellungen > System > Optionale Features den "OpenSSH-Client" hinzufügen.'
  exit 1
}

Write-Host "Tunnel localhost:$LocalPort -> beta:8800 ist offen, solange dieses Fenster läuft (beenden mit Strg+C)."
& $ssh -N -L "${LocalPort}:127.0.0.1:8800" beta
exit $LASTEXITCODE
