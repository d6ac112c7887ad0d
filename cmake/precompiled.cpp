// The unit that builds the precompiled headers of cmake/Precompiled.cmake; it holds no code.
