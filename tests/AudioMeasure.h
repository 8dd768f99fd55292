#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

/** Small measuring tools for judging rendered audio by numbers. */
namespace AudioMeasure
{
    /** Complex response of a signal at one frequency (a single DFT bin at any frequency). */
    inline std::complex<double> dftAt (const float* x, int n, double hz, double rate)
    {
        const double w = juce::MathConstants<double>::twoPi * hz / rate;
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            re += x[i] * std::cos (w * i);
            im -= x[i] * std::sin (w * i);
        }
        return { re, im };
    }

    inline double magnitudeAt (const std::vector<float>& x, double hz, double rate)
    {
        return std::abs (dftAt (x.data(), (int) x.size(), hz, rate));
    }

    /** Averaged, Hann-windowed power spectrum (Welch) with frames of 2^order samples
        (unwindowed for an impulse response that has died out within one frame).
        Bin i is at i * rate / 2^order. */
    inline std::vector<double> powerSpectrum (const std::vector<float>& x, int order, bool hannWindow = true)
    {
        const int size = 1 << order;
        juce::dsp::FFT fft (order);
        std::vector<float> frame ((size_t) size * 2);
        std::vector<double> power ((size_t) size / 2 + 1, 0.0);
        int frames = 0;

        for (size_t start = 0; start + (size_t) size <= x.size(); start += (size_t) size / 2, ++frames)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            for (int i = 0; i < size; ++i)
                frame[(size_t) i] = x[start + (size_t) i]
                                    * (hannWindow ? (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size)) : 1.0f);
            fft.performFrequencyOnlyForwardTransform (frame.data(), true);
            for (size_t i = 0; i < power.size(); ++i)
                power[i] += (double) frame[i] * frame[i];
        }

        for (auto& p : power)
            p /= juce::jmax (1, frames);
        return power;
    }

    /** Frequency of the strongest bin between lowHz and highHz, refined by a parabola through its neighbours. */
    inline double peakFrequency (const std::vector<double>& power, double rate, int order, double lowHz, double highHz)
    {
        const double binHz = rate / (1 << order);
        const int lo = juce::jmax (1, (int) std::ceil (lowHz / binHz));
        const int hi = juce::jmin ((int) power.size() - 2, (int) std::floor (highHz / binHz));
        int best = lo;
        for (int i = lo; i <= hi; ++i)
            if (power[(size_t) i] > power[(size_t) best])
                best = i;

        const double a = std::log (power[(size_t) best - 1] + 1e-30);
        const double b = std::log (power[(size_t) best] + 1e-30);
        const double c = std::log (power[(size_t) best + 1] + 1e-30);
        const double denom = a - 2.0 * b + c;
        const double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
        return (best + shift) * binHz;
    }

    /** The lowest clear spectral peak: the heard pitch of a harmonic note, whatever the formants do to the partials. */
    inline double lowestPeak (const std::vector<double>& power, double binHz, double floorDb = -50.0)
    {
        const double top = *std::max_element (power.begin(), power.end());
        const double floor = top * std::pow (10.0, floorDb / 10.0);
        const int reach = 8;
        for (int i = (int) (40.0 / binHz); i + reach < (int) power.size(); ++i)
        {
            if (power[(size_t) i] < floor)
                continue;
            bool isMax = true;
            for (int j = i - reach; j <= i + reach && isMax; ++j)
                isMax = j == i || power[(size_t) j] < power[(size_t) i];
            if (isMax)
            {
                const double a = std::log (power[(size_t) i - 1]), b = std::log (power[(size_t) i]), c = std::log (power[(size_t) i + 1]);
                return (i + 0.5 * (a - c) / (a - 2.0 * b + c)) * binHz;
            }
        }
        return 0.0;
    }

    /** The heard pitch of a harmonic signal, from a spectrum with frames of 2^order samples. */
    inline double pitchOf (const std::vector<float>& x, double rate, int order)
    {
        return lowestPeak (powerSpectrum (x, order), rate / (1 << order));
    }

    /** Power spectrum smoothed over a constant-width band, for reading a spectral envelope. */
    inline std::vector<double> smoothed (const std::vector<double>& power, int halfWidthBins)
    {
        std::vector<double> out (power.size(), 0.0);
        for (int i = 0; i < (int) power.size(); ++i)
        {
            double sum = 0.0;
            int count = 0;
            for (int j = juce::jmax (0, i - halfWidthBins); j <= juce::jmin ((int) power.size() - 1, i + halfWidthBins); ++j, ++count)
                sum += power[(size_t) j];
            out[(size_t) i] = sum / count;
        }
        return out;
    }

    inline double rms (const std::vector<float>& x, size_t start, size_t end)
    {
        double sum = 0.0;
        for (size_t i = start; i < end; ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) juce::jmax ((size_t) 1, end - start));
    }
}
