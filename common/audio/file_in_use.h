#pragma once
// Whether a recording is still being written. The WAV writer (TWavWriter) holds an exclusive
// flock on its file from the open to the close; a file on which such a lock is held is in use,
// whichever process or descriptor holds it.

#include <QString>

// False when the file does not exist or no lock is held on it (a lock taken to test is released
// at once); true while another descriptor holds the lock, or when the file exists but cannot be
// opened to test it.
bool file_in_use(const QString& path);
