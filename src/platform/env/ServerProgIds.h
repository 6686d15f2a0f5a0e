// The program ids under which the installation registers the application
// server's objects: the client's connections name them, the installer writes
// them into the registry and the server's module serves them.
#pragma once

inline constexpr char ReportServerProgId[] = "DerezaRozududA.dmReportCounter";
inline constexpr char QueueManagerProgId[] = "VivarIzivozuD.Class1";
