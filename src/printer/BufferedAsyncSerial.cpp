/*
 * Stops the port while this class's members still exist.
 */
#include "printer/BufferedAsyncSerial.h"

BufferedAsyncSerial::~BufferedAsyncSerial() { CloseQuietly(); }
