// Made by `levelcheck daily-boards`; not edited by hand. For each par of the daily
// puzzle, 3 times as many boards as its table holds were found by the search of
// core/levels/daily_search.h (seeds 0, 1, 2 ... of that par; the first different boards
// whose shortest win is the par less one), measured (core/levels/board_features.h) and
// ranked by hardness: par 4 takes the easiest, par 7 the hardest, par 5 and 6 windows
// evenly between, so that the week climbs in more than length. A table keeps the
// search's order.
#include "content/daily.h"

namespace gt {

// Holds the boards the daily puzzle is drawn from, as constant text compiled into the program, so
// nothing is read from disk and there is no load that could fail. The one-argument dailyPuzzle in
// content/daily.h is the way in: it calls this function for the tables and hands them, with the
// date and the built-in level tables, to the three-argument dailyPuzzle, which does the choosing.
// Nothing here looks at a date, decodes a board or checks one; the function only gives access to
// the data. Callers all share one read-only object, and no call has to come before another.
const DailyBoards& builtInDailyBoards() {
    // The four inner lists stand in the order par 4, 5, 6, 7, and only the comments name the par:
    // the data carries none, so a list's position is all that tells them apart, and swapping two
    // would still compile. Pars 4, 5 and 6 have 128 boards each (16 rows of 8) and par 7 has 64 (8
    // rows), so at three found for each one kept, the search had to find 384 boards for each of
    // the first three and 192 for the last. A board in the par 4 list has a shortest win of 3
    // moves, one in the par 7 list 6.
    static const DailyBoards boards{{{
        // par 4
        {
            "K19X8MQ", "G6ERAV9", "57MTCPA", "J7SVNQE", "9EEHEWR", "2NQVDVP", "P5ANNH0", "729QJRD",
            "PKNYFN0", "W8BE4CJ", "MRAM40B", "RFRN5D9", "EHZNS3A", "MV7JV4E", "SBTFJWD", "2685SN8",
            "51H5HQN", "XDZZ0GT", "BXS7ZS9", "YY68VQN", "6CW4PGX", "KXHACWA", "6XCGBY5", "YVB2TN6",
            "11QXYNK", "V2X950X", "D7Z02SE", "AQSWEG5", "TRXZDPZ", "H3VW5A1", "KKCAZY5", "P2WNRNC",
            "HCSRDXD", "3TS2NJW", "Z3F2DQV", "WKMR59J", "FSKE40P", "MTFD0RR", "1A06K21", "XNEA57D",
            "X0KWXGQ", "316HXP4", "S5DMNYT", "1CZJWC8", "QXJPZD7", "BGPHKN3", "G79Y857", "M2THD7S",
            "HST8F57", "C6RR217", "VJZ0ZH5", "FQ6Z3C3", "E7VRNV1", "SKFJXNY", "KM7HAXJ", "5V2DSX9",
            "NK3TYE7", "GP8NPJB", "G93JMNC", "VV883XD", "BKVE4H2", "1M2HDK6", "4ETDH7S", "A3AXQ2M",
            "T7YR0EW", "23Q549Z", "A26N62M", "5S0M1S2", "T97QJNS", "107Y3S7", "BBRQ85S", "ZFC0RWW",
            "X9TQ4AR", "45AMHSZ", "CXZWZ9F", "ZR9TCTC", "FEB1FN1", "VTE0XVR", "S4XG3FZ", "963HR61",
            "4JWH7DA", "MED7HWH", "DHGG3VQ", "TKVSHPF", "VCVGC20", "DACWVTC", "N5WQKNH", "9SDGZ31",
            "5ZVR6T7", "P32GPBR", "XMTMVN2", "QAQCPZD", "AE8K9TC", "T7EA423", "PZVSVJ8", "NMSKC8R",
            "WHS2RAS", "BC7EKN6", "GCKWJWS", "9REAZVA", "ERQW7AW", "6DGWKNS", "1KQ9QJD", "FSFP79B",
            "37Y3D61", "QP9WKXH", "SE2TA7J", "5GJ2RAR", "XRB811S", "RDEJYWW", "GE36Q8M", "ZKY52TS",
            "NCRJJGD", "VNF915W", "01HKWE0", "1PMAP1Y", "0CGB1YQ", "WKDED35", "0CWSVGE", "ATAQKP6",
            "TBKGH1C", "MB6GCDR", "3T4DPA0", "SHZC65X", "JG57RDK", "FZW9713", "YARPAJA", "DYCWQY2",
        },
        // par 5
        {
            "7AMPBH9", "27EBSWJ", "16NMZNY", "MP5SKVV", "VZZ8SQ7", "NDQD94W", "AJNPFY9", "VXWQ3HN",
            "XM96SH1", "50A7KY8", "XF3FSJ2", "SNNJ3RW", "2FNTFGZ", "NPR9BZX", "M03H40W", "JFWS9J7",
            "CGV44DQ", "CVVJDZH", "RYV5KZK", "J4151A8", "3RF9D8W", "S1VX5ZZ", "PHTT0M9", "ZX7DSMX",
            "0R3C27G", "JWTXQ3C", "J91VDT7", "B175WWG", "41P6TGE", "EC6RYR7", "F7F00SM", "TNPC31N",
            "CBFYB3C", "C9NEZQN", "HYS1R2N", "GKGW7YD", "N6NKSJ1", "NXPR8B5", "X7HY3PE", "8ZYPQ8H",
            "2TNE3JB", "991VCNR", "C6W5E5N", "SEYHWFP", "DGV6GPB", "YPEWZE8", "C4SAP11", "ZRC82MS",
            "VC6SFQE", "SVED4C6", "W08SVRD", "E8T3EWQ", "MNQ9HCP", "WSTDDR1", "XYCZ8MG", "XHBJQE9",
            "8RQAWCK", "7Z2NPJV", "KCRH964", "69AAW3V", "NJN3Y8J", "47KKZWA", "1NTDN5G", "JM3XNNX",
            "1NCH2X8", "7BPFXWD", "HB5PRV3", "08XVV4F", "NDXBQX1", "0D0B7HG", "5FT9SP3", "GVYTWME",
            "0AVP2HR", "VMFZR7W", "P3Y0GN2", "DNEYQYY", "H2VVAPA", "G2R4T6X", "38QYDF9", "J7GAB63",
            "F9EC07D", "E31S11Y", "0ZF509E", "9R02QVC", "EMHY2GQ", "9JD5DWQ", "CE8E6JF", "QNN7JDY",
            "D12TMSX", "ZR5RANH", "JV5BEEY", "V50MRFY", "J68BVX6", "GYBMV1N", "TKRB1EE", "RAXHT3N",
            "5D5VYG2", "606KJ0H", "D5WNTQX", "7XX3981", "MRB3JEP", "M9S50AE", "KNM2T8E", "YVBPVJQ",
            "HQGXAKE", "438R0V2", "DZ0J6JT", "PGS6J5D", "6C6W42Z", "S45V661", "48QJR1H", "N5XPM49",
            "84K7RHZ", "7JDK67Y", "0J1KQ70", "QTX8X40", "SQBA6V9", "28ESRNP", "MYCN527", "283DEGN",
            "ZYYXK25", "0Z23G16", "6FYY82H", "HNCABDR", "03XS70D", "G3FWK98", "RGP1XK7", "DABDQA4",
        },
        // par 6
        {
            "D6GB3PG", "Z9D8ANR", "ERMPRBK", "HKF6XEW", "GT0BZDJ", "M3NRP3V", "F0TJQ60", "CT64F38",
            "XQ4Z4D3", "49DJZDQ", "NRTRJFE", "DJPS85T", "WDSNWHN", "WTE2JXW", "M454AZ5", "23WZPC6",
            "GHSRY2S", "SN5DR0X", "YGH8648", "0DGBF5N", "38XSPD0", "J4NJ36P", "D827RJ2", "N7VXMBW",
            "R3BDB6Y", "2WV3JRK", "8ZA4P23", "Q9X043K", "BC0SM04", "ZM9C8WP", "CKP5K0G", "7KCYWDF",
            "EMRQRRP", "VFV4C9F", "AWESAH1", "DK84CX9", "GJ0RPM6", "4Y0G0JQ", "VNZ26V0", "PSHD6TH",
            "A9Y4X92", "H8CM2F9", "NFS5EEA", "SEY35TT", "1KQ18C7", "JF0MV7M", "XSPQGXH", "HB96E5Q",
            "R949P91", "9C4SJ5W", "QRV0BXC", "DWSYQ1E", "V3APVVA", "03M2KHP", "6N5T6T2", "C2AT608",
            "SYC87ZR", "5WC2HB4", "QB432JX", "FA2YAH9", "JCZ9MH6", "V8R2VJG", "E0WCYKZ", "1MCH115",
            "HATB7VB", "M0KZ9TG", "BPDCKMM", "9NEFDYP", "GDC2GYP", "8A624NF", "Z0RRV53", "DWCR8WR",
            "KB75K5Z", "B3HCAFP", "H4TFBZ8", "C69603K", "TDJ2PCJ", "9G279QX", "PQJ2178", "0J42N3Q",
            "E43FTNM", "PKG9TJ7", "30MVJF2", "JC3V39Z", "CWJYMM7", "DPX5V2D", "93GR5ZT", "Q713CH8",
            "MXD1B2Q", "YW21S3A", "4PM3J9Y", "R5G1N0E", "8A245EN", "Z9HR0PQ", "XB92QY2", "H0H6J9M",
            "TRKFG6T", "BNRA6JW", "XWF3SPR", "ZQQT9WP", "S8BY6QA", "P7NS0RE", "H39CNRQ", "FFS9DYV",
            "0JB3CEZ", "05V9B6D", "11YRJE7", "K495Y7H", "MR657SQ", "D6TRT12", "872RVXH", "YWED074",
            "R2XJQ7M", "QCHFQS9", "2H1ACK5", "GX8QBPC", "T8FZWRD", "TWQ7MZE", "HN9V2EY", "D3PQC5V",
            "9Q2PQXV", "XAB4YJ6", "MA6PPZB", "WXW46HJ", "GMGM7RW", "PW99ETW", "A4W9X7E", "6Z20AF1",
        },
        // par 7
        {
            "QP9JBZ9", "B97R4CG", "KPTWYZX", "ZGN7DNX", "2W9CBJ0", "1M4VV6G", "E2AQTTY", "6F6FX7Y",
            "DC2N1EE", "RG1VTFF", "AJZS4R3", "RKBHE58", "WYDGQ01", "WB9PMM6", "HJP83XK", "GYR9F0Y",
            "9A0FFB6", "Q03XXG7", "V6WKQK6", "TY0HV9K", "SB1R042", "BACABNH", "9GJZ0T5", "PREHQZX",
            "8KVYSWJ", "QF85SQJ", "16EKNXT", "182BQJJ", "X9H8J06", "B7Q7BXJ", "CT1Z3BT", "WPYC63T",
            "W2SBM16", "ZRGMJKR", "K4836V7", "QT7YHYA", "QEKX7J7", "Y7970H3", "XG943EH", "CPEBFR9",
            "MWMQCK7", "2EH4794", "Z241YHM", "37CXNH6", "5J00D0M", "1KKJZHQ", "FP66CDJ", "YYK73DF",
            "15HZPA6", "JW6X2XE", "VGFGBRA", "XCTMW7K", "5YZES1X", "7G59Q8P", "P7R33AZ", "P9SEYR7",
            "QH2DXCA", "59Y45H0", "CX0JHJH", "G1EG52P", "H7TCZXB", "6608GVF", "XH0TMMZ", "X59BJ36",
        },
    }}};
    // This hands out a reference to the static object, not a copy, so the 448 entries exist once
    // however often a puzzle is asked for. The reference stays valid after the return because a
    // function's static lives until the program ends; without the static keyword it would dangle.
    // The language also guarantees that the object is initialized once, even if several threads
    // make the first call together, and that it is ready whenever the function is called,
    // including from another file's static initializers. Being const, it can then be read from
    // several threads without a lock.
    return boards;
}

}  // namespace gt
