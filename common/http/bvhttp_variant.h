#pragma once
// The alarm-API client serves two programs. The service's client and the administration
// program's send the same requests; they differ in some log lines, in how a reply is read (the
// administration program's reads each member on its own, so one bad member does not end the
// others) and in what ResetData keeps.

enum class TBVHTTP_Variant { Service, Admin };
