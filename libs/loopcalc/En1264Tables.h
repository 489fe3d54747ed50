// The factor tables of EN 1264-2 Annex A as constant arrays, generated from their CSV
// files by tools/make_en1264_tables.py (axes in m and m2K/W as in the standard).
#pragma once

namespace loopcalc::en1264 {

// y over the ascending axis x.
struct Table1D {
    const double* x;
    const double* y;
    int count;
};

// One row per value of the ascending row axis t, each row listed over the ascending
// column axis x: values[row * xCount + column].
struct Table2D {
    const double* x;
    int xCount;
    const double* t;
    int tCount;
    const double* values;
};

// Types A and C.
extern const Table1D kTypeAC_aT;                // a_T over R_lambda,B
extern const Table2D kTypeAC_au;                // a_u over (R_lambda,B, T)
extern const Table2D kTypeAC_aD;                // a_D over (R_lambda,B, T)
extern const Table2D kTypeAC_BG_by_su_lambdaE;  // limit curve B_G over (s_u/lambda_E, T)
extern const Table2D kTypeAC_nG_by_su_lambdaE;  // limit curve n_G over (s_u/lambda_E, T)
extern const Table1D kTypeAC_BG_by_su_T;        // limit curve B_G over s_u/T
extern const Table1D kTypeAC_nG_by_su_T;        // limit curve n_G over s_u/T

// Type B.
extern const Table1D kTypeB_aT;                  // a_T over s_u/lambda_E
extern const Table1D kTypeB_bu;                  // b_u over T
extern const Table1D kTypeB_aWL_inf;             // a_WL for K_WL = infinity over T
extern const Table1D kTypeB_aK;                  // a_K over T
extern const Table2D kTypeB_aWL_KWL_0_0;         // a_WL over (D, T) at K_WL = 0
extern const Table2D kTypeB_aWL_KWL_0_1;         // ... K_WL = 0.1
extern const Table2D kTypeB_aWL_KWL_0_2;         // ... K_WL = 0.2
extern const Table2D kTypeB_aWL_KWL_0_3;         // ... K_WL = 0.3
extern const Table2D kTypeB_aWL_KWL_0_4;         // ... K_WL = 0.4
extern const Table2D kTypeB_aWL_KWL_0_5;         // ... K_WL = 0.5
extern const Table2D kTypeB_aWL_KWL_0_5_to_1_0;  // a_WL over (K_WL, T) for K_WL 0.5 to 1
extern const Table2D kTypeB_BG;                  // limit curve B_G over (T, K_WL)
extern const Table2D kTypeB_nG;                  // limit curve n_G over (T, K_WL)

}  // namespace loopcalc::en1264
