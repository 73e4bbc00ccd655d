/** Builds one React entry into a single script and its style, as the product's build would. */
export function bundleReactPage(entry: string, name: string, outDir: string): Promise<{ script: string; style: string }>;
