#pragma once
// Connection state of a receiver, shared with the administration program.

enum TServiceStatus { stOFFLINE, stONLINE, stUNKNOWN, stCONNECTING, stRECORDING, stNOTHING };
