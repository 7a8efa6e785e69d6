// The version of PLORGRAF and of the Plorix release it is made for, as
// every text shows it: the bulletins' titles and credit ("Plorix v1.10"),
// the SAUCE titles, the web page, the console's title and plorgraf -V. A
// macro, so that the texts that hold it stay literals of a known length.
#pragma once

#define PLORIX_VERSION "1.10"
