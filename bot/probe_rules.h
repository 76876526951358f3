#pragma once
// How the round looks for its pictures: the area, the colour tolerance and the share of a
// picture's pixels that must match. The probe, the stall's report and the cutter's check
// all go by these.
inline constexpr int kProbeLeft = 0;
inline constexpr int kProbeTop = 0;
inline constexpr int kProbeRight = 1600;
inline constexpr int kProbeBottom = 900;
inline constexpr char kProbeDelta[] = "203040";
inline constexpr double kProbeSim = 0.8;
