REM Start-up commands of the Acme sales workstation
START /MIN PMSHELL
START "Mail" /MIN CORVEL.EXE
