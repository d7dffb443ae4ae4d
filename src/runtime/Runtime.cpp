// The runtime services library.
